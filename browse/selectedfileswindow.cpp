/*
 * Shows the full paths of the context's selected set in a list and rebuilds the list on each
 * selectedSetChanged notice, as well as once when built. A press on the list's viewport is caught
 * by the event filter and a press on the window itself by mousePressEvent; both hide the window,
 * so a click anywhere in its body dismisses it.
 */
#include "browse/selectedfileswindow.h"

#include <QEvent>
#include <QListWidget>
#include <QMouseEvent>

#include "widgets/controls.h"
#include "widgets/resizer.h"
#include "widgets/twips.h"

namespace kaldex {

SelectedFilesWindow::SelectedFilesWindow(AppContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(ctx) {
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("Selected Browse Files"));
    setFont(ui::SansFont(8.25, true));
    lstSelected = ui::Named(new QListWidget(this), "lstSelected");
    // Enabled, so that long paths and long sets can scroll; the rows take no selection.
    lstSelected->setSelectionMode(QAbstractItemView::NoSelection);
    lstSelected->setFocusPolicy(Qt::NoFocus);
    // The filter sits on the viewport rather than the list, so presses on the list's scroll bars
    // never reach it and still scroll.
    lstSelected->viewport()->installEventFilter(this);
    ui::Place(lstSelected, 120, 120, 3375, 2595);
    auto* resizer = new ui::Resizer(this, nullptr, 3615, 2880);
    resizer->Follow(lstSelected, ui::kStretch);
    connect(&ctx_.notifier, &Notifier::selectedSetChanged, this, &SelectedFilesWindow::ShowSet);
    ShowSet();
}

void SelectedFilesWindow::ShowSet() {
    // Cleared first so that a changed set replaces the old rows instead of being appended to them.
    lstSelected->clear();
    for (const LoadedCurve& file : ctx_.data.selected.curves)
        lstSelected->addItem(QString::fromStdString(file.path));
}

bool SelectedFilesWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstSelected->viewport() && event->type() == QEvent::MouseButtonPress) {
        hide();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SelectedFilesWindow::mousePressEvent(QMouseEvent* e) {
    e->accept();
    hide();
}

}  // namespace kaldex
