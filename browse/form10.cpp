/*
 * Shows the browse window's selected set as a disabled list of full paths, filled by the browse
 * window, and hides itself on a mouse press.
 */
#include "browse/form10.h"

#include <QListWidget>
#include <QMouseEvent>

#include "widgets/controls.h"
#include "widgets/twips.h"

namespace kaldex {

Form10::Form10(AppContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(ctx) {
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("Selected Browse Files"));
    setFont(ui::SansFont(8.25, true));
    lstSelected = Named(new QListWidget(this), "lstSelected");
    lstSelected->setEnabled(false);
    ui::Place(lstSelected, 120, 120, 3375, 2595);
    // Sizes are in twips; the list leaves 120 twips to its left, top and right.
    SetFixedClientTwipSize(this, 3615, 2880);
}

void Form10::mousePressEvent(QMouseEvent* e) {
    e->accept();
    hide();
}

}  // namespace kaldex
