/*
 * A top-level window that lists the text lines of a capture list, which it holds by reference and
 * only reads. The list is refilled from those lines each time the window is shown, so captures
 * added while it was hidden appear at the next showing. O.K. only hides the window and never
 * deletes it.
 */
#include "analysis/captureswindow.h"

#include <QListWidget>
#include <QPushButton>

#include "widgets/controls.h"
#include "widgets/resizer.h"
#include "widgets/twips.h"

namespace kaldex {

CapturesWindow::CapturesWindow(const CaptureList& captures, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      captures_(captures) {
    setObjectName(QStringLiteral("Form21"));
    setWindowTitle(QStringLiteral("Full Curve Measurements"));
    setFont(ui::SansFont(8.25));
    ui::SetBackground(this, ui::kGrey);
    lstMeasure = ui::Named(new QListWidget(this), "lstMeasure");
    ui::Place(lstMeasure, 120, 120, 4575, 2595);
    okButton_ = ui::Named(new QPushButton(QStringLiteral("O.K."), this), "Command1");
    okButton_->setFont(ui::SansFont(12, true, true));
    ui::Place(okButton_, 1920, 2880, 855, 375);
    // The list takes the extra room; O.K. stays centred under it.
    auto* resizer = new ui::Resizer(this, nullptr, 4830, 3345);
    resizer->Follow(lstMeasure, ui::kStretch);
    resizer->Follow(okButton_, {0.5, 0, 1, 0});
    connect(okButton_, &QPushButton::clicked, this, &QWidget::hide);
}

void CapturesWindow::ShowLines() {
    lstMeasure->clear();
    for (const std::string& line : captures_.Lines())
        lstMeasure->addItem(QString::fromStdString(line));
}

// The list is refilled before the base event runs, so it is current when the window appears.
// Because ShowLines clears the list first, showing the window again and again never doubles the
// lines.
void CapturesWindow::showEvent(QShowEvent* event) {
    ShowLines();
    QWidget::showEvent(event);
}

}  // namespace kaldex
