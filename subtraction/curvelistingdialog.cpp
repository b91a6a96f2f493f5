/*
 * Lets the user pick the two curves of the composite set that the subtraction takes. The list
 * follows the notifier: ShowSet fills it from ListedNames when the graph shows its set, and it is
 * emptied when the graph is left. OnOK turns the row selection into flags and lets ChooseTwoCurves
 * judge them. For a valid pair it builds both subtraction slots from the graph's last plot, hides
 * the dialog and opens the subtraction window.
 */
#include "subtraction/curvelistingdialog.h"

#include <QListWidget>
#include <QPushButton>

#include "core/subtraction.h"
#include "widgets/controls.h"
#include "widgets/resizer.h"

namespace kaldex {

namespace {

// The buttons share font, top and height; only left and width differ.
QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption, int left,
                       int width) {
    auto* button = ui::Named(new QPushButton(caption, parent), name);
    button->setFont(ui::SansFont(12, true, true));
    ui::Place(button, left, 2280, width, 375);
    return button;
}

}  // namespace

CurveListingDialog::CurveListingDialog(AppContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(ctx) {
    setObjectName(QStringLiteral("Form14"));
    setWindowTitle(QStringLiteral("Force Curve Listing"));
    ui::SetBackground(this, ui::kGrey);

    lstDataList = ui::Named(new QListWidget(this), "lstDataList");
    // A click toggles a row.
    lstDataList->setSelectionMode(QAbstractItemView::MultiSelection);
    ui::Place(lstDataList, 120, 120, 3255, 2010);
    cmdOK = NewButton(this, "cmdOK", QStringLiteral("O.K."), 240, 855);
    cmdCancel = NewButton(this, "cmdCancel", QStringLiteral("Cancel"), 2040, 1215);
    // The list takes the extra room; the buttons keep their places under it, Cancel on the right.
    auto* resizer = new ui::Resizer(this, nullptr, 3495, 2655);
    resizer->Follow(lstDataList, ui::kStretch);
    resizer->Follow(cmdOK, ui::kFollowBottom);
    resizer->Follow(cmdCancel, ui::kFollowBottomRight);
    connect(cmdOK, &QPushButton::clicked, this, &CurveListingDialog::OnOK);
    connect(cmdCancel, &QPushButton::clicked, this, &CurveListingDialog::OnCancel);
    connect(&ctx_.notifier, &Notifier::compositeSetShown, this, &CurveListingDialog::ShowSet);
    // rows_ and the list are emptied together, so a row index always names the same entry in both.
    connect(&ctx_.notifier, &Notifier::compositeSetClosed, this, [this] {
        rows_.clear();
        lstDataList->clear();
    });
}

void CurveListingDialog::ShowSet() {
    rows_ = ListedNames(ctx_.data);
    lstDataList->clear();
    for (const std::string& row : rows_) lstDataList->addItem(QString::fromStdString(row));
}

void CurveListingDialog::OnOK() {
    std::vector<bool> chosen;
    // One flag per list row, in row order, so flag i is row i of rows_.
    for (int i = 0; i < lstDataList->count(); ++i)
        chosen.push_back(lstDataList->item(i)->isSelected());
    const CurveChoice choice = ChooseTwoCurves(chosen);
    // Only too many rows gets a message. Any outcome clears the selection, and only Chosen goes on
    // to fill the slots.
    if (choice.outcome == CurveChoice::Outcome::TooMany)
        ctx_.dialogs.Message(this, QString::fromLatin1(kOnlyTwoCurvesMessage));
    lstDataList->clearSelection();
    if (choice.outcome != CurveChoice::Outcome::Chosen) return;

    ProgramData& d = ctx_.data;
    const PlotState& graphPlot = ctx_.windows.GraphPlot();
    // Each slot takes the graph's points for a row, the row's listed name and whether the row is a
    // force curve. rows_.at throws when the row lies past rows_.
    const auto slot = [&](int row) {
        return SlotFromPlot(graphPlot, row, rows_.at(static_cast<std::size_t>(row)),
                            !d.store.CurveTable.IsNotForceCurve(row));
    };
    d.subtraction = SubtractionTable{slot(choice.first), slot(choice.second)};
    // The dialog is hidden before the subtraction window opens.
    hide();
    ctx_.windows.ShowSubtraction();
}

void CurveListingDialog::OnCancel() {
    lstDataList->clearSelection();
    hide();
}

}  // namespace kaldex
