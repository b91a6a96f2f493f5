/*
 * Puts a window's client widget into a frameless scroll area and records each anchored control
 * with its geometry at the layout's size. Whenever the client is resized, it places those controls
 * from the client's difference from that size. LeastClientSize is recomputed on every anchor
 * change and becomes the client's minimum size; below it the scroll area scrolls instead of
 * squeezing controls. Filters on the window restore the remembered size and place on the first
 * show, and store them through ProgramSettings on later non-system hides and at program exit.
 */
#include "widgets/resizer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "widgets/picturebox.h"
#include "widgets/twips.h"

namespace kaldex::ui {

namespace {

// Root settings group; each window's entry sits below it, so ForgetAll clears every window by
// removing this one group.
const QString kWindowsGroup = QStringLiteral("windows");

// Keys belong to the window: the scroll area only scrolls when asked by its bars or the wheel,
// so Page Up and Page Down still reach a window that pages with them.
class ClientScrollArea : public QScrollArea {
  public:
    using QScrollArea::QScrollArea;

  protected:
    void keyPressEvent(QKeyEvent* e) override { e->ignore(); }
};

// std::lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int Round(double v) {
    return static_cast<int>(std::lround(v));
}

// One axis of a control: where it starts and its length at the layout's size, and how both
// follow the client's extra length d.
struct Span {
    int start, length;
    double move, grow;
    // Worked example: start 10, length 100, move 0.5, grow 1 and d = 40 give Start 30 and End 110
    // + 60 = 170, a length of 140.
    double Start(double d) const { return start + move * d; }
    double End(double d) const { return start + length + (move + grow) * d; }
};

// The most negative d (the client shortened by -d) at which `before` still ends before `after`
// starts: their gap closes at rate after.move - before.move - before.grow.
double LeastExtra(const Span& before, const Span& after) {
    // A positive gap means before ends gap pixels ahead of after at the layout's size; at extra
    // length d the gap is gap + rate * d.
    const double gap = after.start - (before.start + before.length);
    const double rate = after.move - before.move - before.grow;
    // Controls already overlapping, or whose gap holds or widens as the client shrinks, set no
    // bound, since -1e9 loses every max. Otherwise the gap closes at -gap/rate: gap 20 and rate
    // 0.5 give -40, and a zero gap gives 0, no shrinking at all.
    if (gap < 0 || rate <= 0) return -1e9;
    return -gap / rate;
}

}  // namespace

// An empty application name falls back to a fixed name and an empty organisation to the
// application name, so QSettings always gets two non-empty names.
QSettings ProgramSettings() {
    QString app = QCoreApplication::applicationName();
    if (app.isEmpty()) app = QStringLiteral("KALDEX");
    QString organisation = QCoreApplication::organizationName();
    if (organisation.isEmpty()) organisation = app;
    return QSettings(organisation, app);
}

// As the window's child, the Resizer is deleted with it.
Resizer::Resizer(QWidget* window, QWidget* client, int widthTwips, int heightTwips)
    : QObject(window), window_(window), client_(client), layout_(Px(widthTwips), Px(heightTwips)) {
    // A QMainWindow keeps its menu bar and takes the scroll area as its central widget; any other
    // window gets a margin-free vertical layout holding the scroll area.
    auto* main = qobject_cast<QMainWindow*>(window);
    scroll_ = new ClientScrollArea(window);
    scroll_->setObjectName(QStringLiteral("clientScrollArea"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setFocusPolicy(Qt::NoFocus);
    // A resizable widget is sized to the viewport, but not below the client's minimum size, which
    // UpdateLeastSize sets; past that the area scrolls.
    scroll_->setWidgetResizable(true);
    if (main) {
        // takeCentralWidget detaches the client without deleting it, since setCentralWidget
        // deletes a central widget it replaces.
        if (main->centralWidget() == client_) main->takeCentralWidget();
        main->setCentralWidget(scroll_);
    } else {
        if (!client_) {
            client_ = new QWidget;
            client_->setPalette(window->palette());
            client_->setAutoFillBackground(window->autoFillBackground());
        }
        // The window's controls move onto the client, keeping their places.
        const auto children = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* child : children) {
            // The scroll area, the client and separate top-level windows stay where they are.
            // Reparenting hides a widget, so each child's geometry and hidden state are saved
            // first and set again.
            if (child == scroll_ || child == client_ || child->isWindow()) continue;
            const QRect place = child->geometry();
            const bool hidden = child->isHidden();
            child->setParent(client_);
            child->setGeometry(place);
            child->setHidden(hidden);
        }
        auto* box = new QVBoxLayout(window);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(scroll_);
    }
    scroll_->setWidget(client_);
    // Until the window is shown and lays out its scroll area, the client keeps the layout's size.
    client_->resize(layout_);
    // These filters drive Arrange on client resizes, and Restore and Remember on window show and
    // hide.
    client_->installEventFilter(this);
    window_->installEventFilter(this);
    // A window still open when the program ends keeps its size and place too.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            // Only after Restore has run, so a window that was never shown does not overwrite a
            // remembered size with its constructed one.
            if (restored_ && window_->isVisible()) Remember();
        });
    }

    const QMenuBar* menu = main ? main->menuBar() : nullptr;
    // The menu bar's height is added so the client below it still gets the layout's full height.
    const int menuHeight = menu ? menu->sizeHint().height() : 0;
    // The minimum is 100 x 80 pixels (1500 x 1200 twips), or the layout's size in any axis where
    // that is smaller.
    window_->setMinimumSize(QSize(Px(1500), Px(1200)).boundedTo(layout_));
    window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window_->resize(layout_.width(), layout_.height() + menuHeight);
    UpdateLeastSize();
}

// A control already followed keeps its recorded layout geometry and only changes anchor. A new
// one's geometry at this call is taken as its place at the layout's size.
void Resizer::Follow(QWidget* control, Anchor anchor) {
    for (Item& item : items_) {
        if (item.control == control) {
            item.anchor = anchor;
            UpdateLeastSize();
            Arrange();
            return;
        }
    }
    items_.push_back({control, control->geometry(), anchor});
    // A picture's copies keep the layout's size.
    if (auto* picture = qobject_cast<PictureBox*>(control)) picture->SetLayoutSize(control->size());
    UpdateLeastSize();
    Arrange();
}

void Resizer::SetLeastFraction(double fraction) {
    // Worked example: 0.02 becomes 0.05 and 1.5 becomes 1.0; only the client's minimum size is
    // recomputed here.
    leastFraction_ = std::clamp(fraction, 0.05, 1.0);
    UpdateLeastSize();
}

QSize Resizer::LeastClientSize() const {
    // Every pair of controls apart at the layout's size stays apart, every control stays on the
    // client, and a growing control keeps leastFraction_ of its size.
    struct Box {
        QRect layout;
        Anchor anchor;
    };
    std::vector<Box> boxes;
    // Every direct child counts. A child not followed keeps a zero anchor and its current
    // geometry, so it stays fixed and bounds how far others may close in.
    for (QWidget* child : client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        Box box{child->geometry(), {}};
        for (const Item& item : items_) {
            if (item.control == child) box = {item.layout, item.anchor};
        }
        boxes.push_back(box);
    }
    // Holds the most negative extra width and height allowed; each bound can only raise it through
    // max.
    double least[2] = {-1e9, -1e9};
    for (int axis = 0; axis < 2; ++axis) {
        const int whole = axis == 0 ? layout_.width() : layout_.height();
        auto span = [axis](const Box& b) {
            return axis == 0
                       ? Span{b.layout.x(), b.layout.width(), b.anchor.moveX, b.anchor.growX}
                       : Span{b.layout.y(), b.layout.height(), b.anchor.moveY, b.anchor.growY};
        };
        auto across = [axis](const Box& a, const Box& b) {
            // Only controls side by side (sharing rows for the width) can meet.
            return axis == 0
                       ? a.layout.top() <= b.layout.bottom() && b.layout.top() <= a.layout.bottom()
                       : a.layout.left() <= b.layout.right() && b.layout.left() <= a.layout.right();
        };
        double& d = least[axis];
        for (const Box& a : boxes) {
            const Span s = span(a);
            // A growing control keeps leastFraction_: length 300, grow 1 and fraction 0.4 allow d
            // down to -180, leaving 120.
            if (s.grow > 0) d = std::max(d, -(1.0 - leastFraction_) * s.length / s.grow);
            // The control's start stays at or beyond the client's origin, treated as a still edge
            // at 0.
            d = std::max(d, LeastExtra(Span{0, 0, 0, 0}, s));
            // The control's end stays inside the client, whose far edge is a zero-length span at
            // whole moving at rate 1.
            d = std::max(d, LeastExtra(s, Span{whole, 0, 1, 0}));
            for (const Box& b : boxes) {
                // Both orders of each pair are tried; the order with the later control first has a
                // negative gap and adds nothing.
                if (&a != &b && across(a, b)) d = std::max(d, LeastExtra(s, span(b)));
            }
        }
        // Capped at 0, so the least size is never larger than the layout's.
        d = std::min(d, 0.0);
    }
    // ceil moves a fractional bound toward zero, so -40.5 becomes -40 and the size is rounded up
    // rather than past a bound.
    return QSize(layout_.width() + static_cast<int>(std::ceil(least[0])),
                 layout_.height() + static_cast<int>(std::ceil(least[1])));
}

void Resizer::UpdateLeastSize() {
    client_->setMinimumSize(LeastClientSize());
}

void Resizer::Arrange() {
    // dx and dy are negative while the client is smaller than the layout.
    const double dx = client_->width() - layout_.width();
    const double dy = client_->height() - layout_.height();
    for (const Item& item : items_) {
        // The QPointer is null once a followed control was deleted; its item stays but is skipped.
        if (!item.control) continue;
        const QRect& r = item.layout;
        const Anchor& a = item.anchor;
        const Span h{r.x(), r.width(), a.moveX, a.growX};
        const Span v{r.y(), r.height(), a.moveY, a.growY};
        // Edges are rounded separately and the size is taken between them, so controls sharing an
        // edge keep sharing it; sizes never drop below 1. With x 10, width 100, grow 1 and dx -50,
        // this gives left 10, right 60, width 50.
        const int left = Round(h.Start(dx));
        const int top = Round(v.Start(dy));
        item.control->setGeometry(left, top, std::max(1, Round(h.End(dx)) - left),
                                  std::max(1, Round(v.End(dy)) - top));
    }
}

QString Resizer::SettingsGroup(const QWidget* window) {
    // Windows with equal object names share one entry.
    return kWindowsGroup + QLatin1Char('/') + window->objectName();
}

void Resizer::ForgetAll() {
    QSettings store = ProgramSettings();
    store.remove(kWindowsGroup);
}

QRect Resizer::FitToArea(QRect want, bool hasPos, const QRect& area, const QSize& frame,
                         const QSize& least) {
    // room is the area minus the window frame, at least 1 x 1.
    const QSize room = (area.size() - frame).expandedTo(QSize(1, 1));
    // Placed at the size the window takes: it never goes below its least size.
    want.setSize(want.size().boundedTo(room).expandedTo(least));
    if (!hasPos) return want;
    // The upper limit is kept at or above area.left, so a window wider than the room starts at the
    // left edge. With area at 0, room 1904 and width 800, x 1500 becomes 1104.
    const int x = std::clamp(want.x(), area.left(),
                             std::max(area.left(), area.left() + room.width() - want.width()));
    const int y = std::clamp(want.y(), area.top(),
                             std::max(area.top(), area.top() + room.height() - want.height()));
    want.moveTo(x, y);
    return want;
}

void Resizer::Restore() {
    // Set first, so the show filter calls this only once, even when no screen is found below.
    restored_ = true;
    const QSettings store = ProgramSettings();
    const QString group = SettingsGroup(window_);
    const QSize size = store.value(group + QStringLiteral("/size")).toSize();
    const QVariant pos = store.value(group + QStringLiteral("/pos"));
    // Starts at the current position, with the remembered size or else the current one.
    QRect want(window_->pos(), size.isValid() ? size : window_->size());
    // A position counts when one was remembered or the program moved the window itself; otherwise
    // the window system places it and only the size is fitted.
    const bool hasPos = pos.isValid() || window_->testAttribute(Qt::WA_Moved);
    if (pos.isValid()) want.moveTo(pos.toPoint());

    // Uses the screen under the wanted rectangle's centre, then the window's own screen, then the
    // primary one.
    QScreen* screen = hasPos ? QGuiApplication::screenAt(want.center()) : nullptr;
    if (!screen) screen = window_->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QSize frame = window_->frameGeometry().size() - window_->size();
    asked_ = want.size().expandedTo(window_->minimumSize());
    const QRect fit =
        FitToArea(want, hasPos, screen->availableGeometry(), frame, window_->minimumSize());
    window_->resize(fit.size());
    if (hasPos) window_->move(fit.topLeft());
    // Recorded after resizing, so Remember can tell whether the user resized the window since.
    opened_ = window_->size();
}

void Resizer::Remember() const {
    QSettings store = ProgramSettings();
    const QString group = SettingsGroup(window_);
    const QSize size = window_->size();
    // If the size is unchanged since opening, the asked size is stored. So a window squeezed from
    // 1600 to 1200 pixels on a small screen still asks for 1600 next time.
    store.setValue(group + QStringLiteral("/size"), size == opened_ ? asked_ : size);
    store.setValue(group + QStringLiteral("/pos"), window_->pos());
}

bool Resizer::eventFilter(QObject* watched, QEvent* event) {
    // Always returns false, so every event still reaches the watched widget.
    if (watched == client_ && event->type() == QEvent::Resize) {
        Arrange();
    } else if (watched == window_) {
        // Restores only on the first show. A spontaneous hide, such as the system minimising the
        // window, stores nothing.
        if (event->type() == QEvent::Show && !restored_) Restore();
        if (event->type() == QEvent::Hide && !event->spontaneous() && restored_) Remember();
    }
    return false;
}

}  // namespace kaldex::ui
