/*
 * Builds the fixed-size version dialog: the record's lines as a word-wrapped label on the right,
 * the program icon on the left, and an OK button that closes the window and, through
 * WA_DeleteOnClose, deletes it. All sizes are in twips, and the finished window is centred on the
 * primary screen.
 */
#include "help/versionwindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "widgets/appstyle.h"
#include "widgets/controls.h"
#include "widgets/twips.h"

namespace kaldex::help {

namespace {
constexpr int kWidth = 4800;
// Half as high as it is wide: 4800 by 2400 twips.
constexpr int kHeight = kWidth / 2;
constexpr int kButtonWidth = 1200;
constexpr int kButtonHeight = 300;
}  // namespace

VersionWindow::VersionWindow(const VersionRecord& record, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form20"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About ") + QString::fromStdString(record.productName));

    // A label breaks its lines at line feeds only; the record's lines end in carriage returns.
    const QString caption = QString::fromStdString(VersionLabelText(record));
    lblAbout =
        ui::Named(new QLabel(QString(caption).replace(QLatin1Char('\r'), QLatin1Char('\n')), this),
                  "lblAbout");
    lblAbout->setFrameShape(QFrame::NoFrame);
    lblAbout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblAbout->setWordWrap(true);
    // The label runs from 35% to 95% of the width, that is from 1680 to 4560 twips, and is 85% of
    // the height, 2040 twips, tall.
    ui::Place(lblAbout, kWidth * 35 / 100, 120, kWidth * 60 / 100, kHeight * 85 / 100);

    imgAbout = ui::Named(new QLabel(this), "imgAbout");
    imgAbout->setFrameShape(QFrame::NoFrame);
    imgAbout->setScaledContents(true);
    // The pixmap is made at the image's own pixel size, so the icon is not scaled a second time.
    const int side = ui::Px(kWidth / 4);
    // The program's icon, which the main window carries.
    imgAbout->setPixmap(ui::ProgramIcon().pixmap(side, side));
    ui::Place(imgAbout, 120, 120, kWidth / 4, kWidth / 4);

    cmdAbout = ui::Named(new QPushButton(QStringLiteral("OK"), this), "cmdAbout");
    cmdAbout->setDefault(true);
    // The button's top sits 1.2 button heights above the bottom: 2400 − 360 = 2040, which leaves
    // 60 twips below it.
    ui::Place(cmdAbout, (kWidth - kButtonWidth) / 2, kHeight - kButtonHeight * 12 / 10,
              kButtonWidth, kButtonHeight);
    connect(cmdAbout, &QPushButton::clicked, this, &QWidget::close);

    // The size is fixed before centring, so width() and height() are already the final ones.
    ui::SetFixedClientTwipSize(this, kWidth, kHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

}  // namespace kaldex::help
