/*
 * Maps the Printer's twips to device dots as twips × dpi / 1440 (1440 twips at 96 dpi is 96 dots)
 * and draws in black with a QPainter. Measurements come back through ToTwips, using the font on
 * MetricDevice().
 */
#include "printing/painterprinter.h"

#include <QFontMetricsF>
#include <algorithm>

namespace kaldex {

Qt::PenStyle QtPenStyle(PenStyle s) {
    switch (s) {
        case PenStyle::Solid:
            return Qt::SolidLine;
        case PenStyle::Dash:
            return Qt::DashLine;
        case PenStyle::Dot:
            return Qt::DotLine;
        case PenStyle::DashDot:
            return Qt::DashDotLine;
        case PenStyle::DashDotDot:
            return Qt::DashDotDotLine;
    }
    return Qt::SolidLine;
}

QString QtText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

double PainterPrinter::TextWidth(std::string_view text) const {
    return ToTwips(QFontMetricsF(font_, MetricDevice()).horizontalAdvance(QtText(text)));
}

// Every line measures the font's full height, whatever the text.
double PainterPrinter::TextHeight(std::string_view) const {
    return ToTwips(QFontMetricsF(font_, MetricDevice()).height());
}

double PainterPrinter::AverageCharWidth() const {
    return ToTwips(QFontMetricsF(font_, MetricDevice()).averageCharWidth());
}

QPointF PainterPrinter::Dots(double x, double y) const {
    return {x * dpi_ / kTwipsPerInch, y * dpi_ / kTwipsPerInch};
}

void PainterPrinter::DrawText(double x, double y, std::string_view text) {
    if (!painter_.isActive()) return;
    const QPointF at = Dots(x, y);
    painter_.setPen(Qt::black);
    // Qt places text by its baseline, so the ascent is added to put the text's top at y.
    painter_.drawText(QPointF(at.x(), at.y() + QFontMetricsF(font_, MetricDevice()).ascent()),
                      QtText(text));
}

void PainterPrinter::DrawLine(double x1, double y1, double x2, double y2) {
    if (!painter_.isActive()) return;
    ApplyPen();
    painter_.drawLine(Dots(x1, y1), Dots(x2, y2));
}

void PainterPrinter::DrawBox(double x1, double y1, double x2, double y2) {
    if (!painter_.isActive()) return;
    ApplyPen();
    painter_.setBrush(Qt::NoBrush);
    // Normalised so the corners may come in any order; only the outline is drawn.
    painter_.drawRect(QRectF(Dots(x1, y1), Dots(x2, y2)).normalized());
}

void PainterPrinter::FontChanged() {
    font_ = QFont(QString::fromStdString(FontName()));
    font_.setPointSizeF(FontSize());
    font_.setBold(FontBold());
    // The font is rebuilt even with no active painter, so measurements follow it.
    if (painter_.isActive()) painter_.setFont(font_);
}

void PainterPrinter::ApplyPen() {
    QPen pen(Qt::black);
    // Widths count 1/300-inch dots. At 96 dpi, width 1 is 0.32 pixels and is raised to the
    // thinnest line, while width 5 is 1.6. Flat caps end lines exactly at their end points.
    pen.setWidthF(std::max(thinnest_, DrawWidth() * kTwipsPerDot * dpi_ / kTwipsPerInch));
    pen.setStyle(QtPenStyle(DrawStyle()));
    pen.setCapStyle(Qt::FlatCap);
    painter_.setPen(pen);
}

}  // namespace kaldex
