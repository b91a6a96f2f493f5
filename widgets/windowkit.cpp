#include "widgets/windowkit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace kaldex::ui {

namespace {

// Qt reports entering and leaving a control itself, so no mouse capture is needed to notice
// that the pointer left: Enter shows the hint, Leave empties the label. A move reported while
// a button is held outside the control (Qt's implicit grab) empties it as well.
class StatusHintFilter : public QObject {
  public:
    StatusHintFilter(QWidget* control, QLabel* status, QString hint)
        : QObject(control), control_(control), status_(status), hint_(std::move(hint)) {}

    void Set(QLabel* status, QString hint) {
        status_ = status;
        hint_ = std::move(hint);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != control_ || !status_) return false;
        switch (event->type()) {
            case QEvent::Enter:
                status_->setText(hint_);
                break;
            case QEvent::Leave:
                status_->clear();
                break;
            case QEvent::MouseMove: {
                const QPointF p = static_cast<QMouseEvent*>(event)->position();
                if (control_->rect().contains(p.toPoint()))
                    status_->setText(hint_);
                else
                    status_->clear();
                break;
            }
            default:
                break;
        }
        return false;
    }

  private:
    QWidget* control_;
    QPointer<QLabel> status_;
    QString hint_;
};

// Set on a window while its hide callback runs: a window cannot be shown again from inside
// its own hide, so ShowModal then shows it as soon as the hide is complete.
const char* const kHidingProperty = "kaldexHiding";

// Runs a callback once, on the first hide of the window that is not the system's own
// (minimising), then removes itself.
class HideHook : public QObject {
  public:
    HideHook(QWidget* window, std::function<void()> whenHidden)
        : QObject(window), window_(window), whenHidden_(std::move(whenHidden)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::Hide || event->spontaneous())
            return false;
        window_->removeEventFilter(this);
        // The callback may show the window again with a new hook, so this one is done first.
        std::function<void()> run = std::move(whenHidden_);
        whenHidden_ = nullptr;
        deleteLater();
        if (run) {
            // The callback may delete the window and with it this hook.
            const QPointer<QWidget> window = window_;
            window->setProperty(kHidingProperty, true);
            run();
            if (window) window->setProperty(kHidingProperty, false);
        }
        return false;
    }

  private:
    QWidget* window_;
    std::function<void()> whenHidden_;
};

class MiddleElision : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideMiddle;
        // A list view makes each row as wide as its widest one: the row is cut to what shows.
        if (const auto* view = qobject_cast<const QAbstractItemView*>(option->widget))
            option->rect.setRight(std::min(option->rect.right(), view->viewport()->rect().right()));
    }
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem&,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip) return false;
        QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view);
        return true;
    }
};

}  // namespace

void ElideRowsInTheMiddle(QAbstractItemView* list) {
    list->setItemDelegate(new MiddleElision(list));
    list->setTextElideMode(Qt::ElideMiddle);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void SetStatusHint(QWidget* control, QLabel* status, const QString& hint) {
    for (QObject* child : control->children()) {
        if (auto* filter = dynamic_cast<StatusHintFilter*>(child)) {
            filter->Set(status, hint);
            return;
        }
    }
    control->installEventFilter(new StatusHintFilter(control, status, hint));
}

void ShowModal(QWidget* window, std::function<void()> whenHidden) {
    if (whenHidden) window->installEventFilter(new HideHook(window, std::move(whenHidden)));
    window->setWindowModality(Qt::ApplicationModal);
    const auto show = [window] {
        window->show();
        window->raise();
        window->activateWindow();
    };
    if (window->property(kHidingProperty).toBool())
        QTimer::singleShot(0, window, show);
    else
        show();
}

WaitCursor::WaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() {
    Restore();
}

void WaitCursor::Restore() {
    if (!active_) return;
    active_ = false;
    QApplication::restoreOverrideCursor();
}

}  // namespace kaldex::ui
