#include "graph/form14.h"

#include <QListWidget>

#include "widgets/twips.h"

namespace kaldex {

Form14::Form14(AppContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(ctx) {
    setObjectName(QStringLiteral("Form14"));
    setWindowTitle(QStringLiteral("Force Curve Listing"));
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, ui::BgrColor(ui::kGrey));
    setPalette(grey);

    lstDataList = new QListWidget(this);
    lstDataList->setObjectName(QStringLiteral("lstDataList"));
    // A click toggles a row.
    lstDataList->setSelectionMode(QAbstractItemView::MultiSelection);
    ui::Place(lstDataList, 120, 120, 3255, 2010);
    ui::SetFixedTwipSize(this, 3495, 2655);
}

}  // namespace kaldex
