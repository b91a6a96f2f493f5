/*
 * Fits a label's text to its width: the font shrinks in half-point steps from the label's first
 * font, and if the floor size still overflows, the label widens about its alignment. Fit runs
 * after each setText and after each resize of a label with text.
 */
#include "widgets/fitlabel.h"

#include <QFontMetrics>

namespace kaldex::ui {

namespace {
constexpr double kSmallestPoints = 6.0;
}  // namespace

QFont FittingFont(QFont base, const QString& text, int room) {
    // A 10-point base tries 9.5, then 9 and so on, stopping at 6 points even if the text still
    // overflows.
    while (QFontMetrics(base).horizontalAdvance(text) > room &&
           base.pointSizeF() - 0.5 >= kSmallestPoints)
        base.setPointSizeF(base.pointSizeF() - 0.5);
    return base;
}

FitLabel::FitLabel(QWidget* parent) : QLabel(parent) {}

void FitLabel::setText(const QString& text) {
    QLabel::setText(text);
    Fit();
}

void FitLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    if (!text().isEmpty()) Fit();
}

bool FitLabel::ShowsWholeText() const {
    return QFontMetrics(font()).horizontalAdvance(text()) <= contentsRect().width() - 2 * margin();
}

void FitLabel::Fit() {
    // The font the window gave the label is where every fit starts.
    if (!baseKnown_) {
        base_ = font();
        baseKnown_ = true;
    }
    const int room = contentsRect().width() - 2 * margin();
    const QString t = text();
    const QFont f = FittingFont(base_, t, room);
    setFont(f);
    const int missing = QFontMetrics(f).horizontalAdvance(t) - room;
    if (missing <= 0) return;
    QRect g = geometry();
    // A centred label grows on each side by half the overflow, rounded up: 5 missing pixels widen
    // it by 3 each way.
    if (alignment() & Qt::AlignRight)
        g.setLeft(g.left() - missing);
    else if (alignment() & Qt::AlignHCenter)
        g.adjust(-(missing + 1) / 2, 0, (missing + 1) / 2, 0);
    else
        g.setRight(g.right() + missing);
    setGeometry(g);
}

}  // namespace kaldex::ui
