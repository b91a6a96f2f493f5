/*
 * Draws a path elided to fit, while the whole text stays its tool tip and what is copied.
 * paintEvent draws ShownText, worked out again at each paint from the present width; the Copy
 * action and the Copy key both call CopyText.
 */
#include "widgets/elidedlabel.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace kaldex::ui {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    // Click focus lets the label take the key presses that keyPressEvent turns into Copy.
    setFocusPolicy(Qt::ClickFocus);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* copy = new QAction(tr("&Copy"), this);
    connect(copy, &QAction::triggered, this, &ElidedLabel::CopyText);
    addAction(copy);
}

void ElidedLabel::setText(const QString& text) {
    QLabel::setText(text);
    setToolTip(text);
    update();
}

QString ElidedLabel::ShownText() const {
    const QString whole = text();
    const QFontMetrics metrics(font());
    const int room = contentsRect().width() - 2 * margin();
    if (metrics.horizontalAdvance(whole) <= room) return whole;
    // The folder gives way first: the name after the last separator stays whole if it can.
    const qsizetype cut =
        std::max(whole.lastIndexOf(QLatin1Char('/')), whole.lastIndexOf(QLatin1Char('\\')));
    const QString name = cut >= 0 ? whole.mid(cut) : QString();
    const int nameWidth = metrics.horizontalAdvance(name);
    const int folderRoom = room - nameWidth;
    // cut > 0 needs a folder before the separator, and room for at least the ellipsis. A name
    // wider than room makes folderRoom negative and falls back to eliding the whole text.
    if (cut > 0 && folderRoom >= metrics.horizontalAdvance(QStringLiteral("\u2026")))
        return metrics.elidedText(whole.left(cut), Qt::ElideMiddle, folderRoom) + name;
    return metrics.elidedText(whole, Qt::ElideMiddle, room);
}

void ElidedLabel::CopyText() const {
    QGuiApplication::clipboard()->setText(text());
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(),
                          ShownText(), foregroundRole());
}

void ElidedLabel::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        CopyText();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

}  // namespace kaldex::ui
