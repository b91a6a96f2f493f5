#include "browse/parameterlisting.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include "widgets/controls.h"
#include "widgets/elidedlabel.h"
#include "widgets/resizer.h"
#include "widgets/twips.h"
#include "widgets/windowkit.h"

namespace kaldex {

namespace {
const QString kLineEnd = QStringLiteral("\r\n");

// The box lays out every line it holds: a header of many megabytes would take seconds and
// hundreds of megabytes, so it shows this much of one.
constexpr qsizetype kShownLimit = qsizetype{1} << 20;

// The listing as the box shows it: plain line breaks, and past kShownLimit characters (after
// the last whole line within them) a line saying how much is left out.
QString ShownText(const QString& text) {
    qsizetype cut = text.size();
    if (cut > kShownLimit) {
        cut = text.lastIndexOf(QLatin1Char('\n'), kShownLimit - 1) + 1;
        // One line longer than the limit is cut there, but not inside its line end.
        if (cut == 0)
            cut = text.at(kShownLimit) == QLatin1Char('\n') ? kShownLimit + 1 : kShownLimit;
    }
    QString shown = text.left(cut);
    shown.replace(kLineEnd, QStringLiteral("\n"));
    const QStringView rest = QStringView(text).mid(cut);
    if (rest.isEmpty()) return shown;
    const qsizetype lines =
        rest.count(QLatin1Char('\n')) + (rest.endsWith(QLatin1Char('\n')) ? 0 : 1);
    if (!shown.endsWith(QLatin1Char('\n'))) shown += QLatin1Char('\n');
    shown += QStringLiteral(
                 "[%1 more %2 (%3 characters) not shown; Copy to Clipboard copies the whole "
                 "header]")
                 .arg(lines)
                 .arg(lines == 1 ? QStringLiteral("line") : QStringLiteral("lines"))
                 .arg(rest.size());
    return shown;
}
}  // namespace

ParameterListing::ParameterListing(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("Force Curve Parameters"));
    setFont(ui::SansFont(8.25, true));
    CreateControls();
    // The listing takes the extra room; the buttons stay under it.
    auto* resizer = new ui::Resizer(this, nullptr, 4485, 5085);
    resizer->Follow(lblFileName, ui::kStretchWidth);
    resizer->Follow(txtParameters, ui::kStretch);
    resizer->Follow(cmdOK, ui::kFollowBottom);
    resizer->Follow(cmdCopy, ui::kFollowBottom);

    connect(cmdOK, &QPushButton::clicked, this, &ParameterListing::OnOK);
    connect(cmdCopy, &QPushButton::clicked, this, &ParameterListing::OnCopy);
}

void ParameterListing::CreateControls() {
    // The layout's 4815 twips run past the window: the path is elided to the window's width.
    lblFileName = ui::Named(new ui::ElidedLabel(this), "lblFileName");
    ui::Place(lblFileName, 120, 0, 4485 - 2 * 120, 255);

    txtParameters = ui::Named(new QPlainTextEdit(this), "txtParameters");
    txtParameters->setReadOnly(true);
    txtParameters->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtParameters->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtParameters->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ui::Place(txtParameters, 120, 240, 4215, 4095);

    const QFont buttons = ui::SansFont(9.75, true, true);
    cmdOK = ui::Named(new QPushButton(QStringLiteral("O.K."), this), "cmdOK");
    cmdOK->setFont(buttons);
    ui::Place(cmdOK, 240, 4560, 975, 375);
    cmdCopy = ui::Named(new QPushButton(QStringLiteral("Copy to Clipboard"), this), "cmdCopy");
    cmdCopy->setFont(buttons);
    ui::Place(cmdCopy, 1920, 4560, 2295, 375);
}

void ParameterListing::ShowListing(const QString& fileName, const QString& text) {
    lblFileName->setText(fileName);
    // The clipboard gets the whole listing, with its CR LF.
    listing_ = text;
    txtParameters->setPlainText(ShownText(text));
    ui::ShowModal(this);
}

void ParameterListing::OnOK() {
    hide();
}

void ParameterListing::OnCopy() {
    const QTextCursor cursor = txtParameters->textCursor();
    QString text = listing_;
    if (cursor.hasSelection()) {
        text = cursor.selectedText();
        text.replace(QChar::ParagraphSeparator, kLineEnd);
        text.replace(QChar::LineSeparator, kLineEnd);
    }
    QGuiApplication::clipboard()->setText(text);
}

}  // namespace kaldex
