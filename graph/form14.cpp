/*
 * Builds a fixed-size dialog-style window holding one multi-select list, which Form2 fills with
 * one row per listed file and clears on exit.
 */
#include "graph/form14.h"

#include <QListWidget>

#include "widgets/controls.h"

namespace kaldex {

Form14::Form14(AppContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(ctx) {
    setObjectName(QStringLiteral("Form14"));
    setWindowTitle(QStringLiteral("Force Curve Listing"));
    SetBackground(this, ui::kGrey);

    lstDataList = Named(new QListWidget(this), "lstDataList");
    // A click toggles a row.
    lstDataList->setSelectionMode(QAbstractItemView::MultiSelection);
    ui::Place(lstDataList, 120, 120, 3255, 2010);
    // The width 3495 is the list's right edge of 3375 plus the same 120-twip margin as on its
    // left.
    SetFixedClientTwipSize(this, 3495, 2655);
}

}  // namespace kaldex
