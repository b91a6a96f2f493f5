#include "subtraction/curvelistingdialog.h"

#include <QListWidget>

#include "widgets/controls.h"

namespace kaldex {

CurveListingDialog::CurveListingDialog(AppContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(ctx) {
    setObjectName(QStringLiteral("Form14"));
    setWindowTitle(QStringLiteral("Force Curve Listing"));
    ui::SetBackground(this, ui::kGrey);

    lstDataList = ui::Named(new QListWidget(this), "lstDataList");
    // A click toggles a row.
    lstDataList->setSelectionMode(QAbstractItemView::MultiSelection);
    ui::Place(lstDataList, 120, 120, 3255, 2010);
    ui::SetFixedClientTwipSize(this, 3495, 2655);
    connect(&ctx_.notifier, &Notifier::compositeSetShown, this, &CurveListingDialog::ShowSet);
    connect(&ctx_.notifier, &Notifier::compositeSetClosed, lstDataList, &QListWidget::clear);
}

void CurveListingDialog::ShowSet() {
    lstDataList->clear();
    for (const std::string& row : ListedNames(ctx_.data))
        lstDataList->addItem(QString::fromStdString(row));
}

}  // namespace kaldex
