#include "help/helpwindow.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "help/helptext.h"
#include "widgets/controls.h"
#include "widgets/resizer.h"
#include "widgets/twips.h"

namespace kaldex::help {

namespace {
constexpr int kMargin = 120;
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 375;
}  // namespace

HelpWindow::HelpWindow(const HelpWindowLayout& layout, QWidget* parent)
    : QDialog(parent), layout_(layout) {
    setObjectName(QString::fromLatin1(layout.objectName));
    setWindowTitle(QString::fromLatin1(layout.caption));
    createControls();
    // The text takes the extra room; O.K. stays centred under it.
    auto* resizer = new ui::Resizer(this, nullptr, layout.width, layout.height);
    resizer->Follow(text, ui::kStretch);
    resizer->Follow(cmdOK, {0.5, 0, 1, 0});
    connect(cmdOK, &QPushButton::clicked, this, &QWidget::hide);
}

void HelpWindow::createControls() {
    const int buttonTop = layout_.height - kMargin - kButtonHeight;
    text = ui::Named(new QPlainTextEdit(this), layout_.textName);
    ui::Place(text, kMargin, kMargin, layout_.width - 2 * kMargin, buttonTop - 2 * kMargin);
    if (layout_.about) {
        text->setEnabled(false);
        // Disabled, so nothing in it can be selected or scrolled, but in an enabled box's
        // colours: the platform greys a disabled box's text to near its background.
        QPalette palette = text->palette();
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::Base, QPalette::Window})
            palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
        text->setPalette(palette);
        text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        text->setReadOnly(true);
        // Long paragraphs wrap at the box's width, however wide the window is made.
        text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    cmdOK = ui::Named(new QPushButton(QStringLiteral("O.K."), this), "cmdOK");
    ui::Place(cmdOK, (layout_.width - kButtonWidth) / 2, buttonTop, kButtonWidth, kButtonHeight);
}

void HelpWindow::showEvent(QShowEvent* event) {
    // Replaced, never appended: the box shows the text once however often the window opens.
    // The box takes line feeds; the text's own lines end in carriage return + line feed.
    text->setPlainText(HelpText(QString::fromLatin1(layout_.resource))
                           .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    text->moveCursor(QTextCursor::Start);
    QDialog::showEvent(event);
}

}  // namespace kaldex::help
