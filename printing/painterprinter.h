// The drawing half of a printer on Qt's painter, shared by the real printer and the picture.
#pragma once

#include <QFont>
#include <QPainter>
#include <QString>
#include <string_view>

#include "printing/printer.h"

class QPaintDevice;

namespace kaldex {

Qt::PenStyle QtPenStyle(PenStyle style);
/// A printed text (UTF-8) as Qt's text.
QString QtText(std::string_view text);

/// Text, lines and boxes in black through a painter on a device of some dots per inch; nothing
/// is drawn while the painter is not active.
class PainterPrinter : public Printer {
  public:
    double TextWidth(std::string_view text) const override;
    double TextHeight(std::string_view text) const override;
    double AverageCharWidth() const override;

  protected:
    /// thinnestLine: the least width a line is drawn in, in the device's dots.
    PainterPrinter(double dotsPerInch, double thinnestLine)
        : dpi_(dotsPerInch), thinnest_(thinnestLine) {}

    /// The device painted on, whose font metrics apply.
    virtual const QPaintDevice* MetricDevice() const = 0;

    void DrawText(double x, double y, std::string_view text) override;
    void DrawLine(double x1, double y1, double x2, double y2) override;
    void DrawBox(double x1, double y1, double x2, double y2) override;
    void FontChanged() override;

    QPainter& Painter() { return painter_; }
    void SetDotsPerInch(double dpi) { dpi_ = dpi; }

  private:
    QPointF Dots(double x, double y) const;
    double ToTwips(double dots) const { return dots * kTwipsPerInch / dpi_; }
    void ApplyPen();

    QPainter painter_;
    QFont font_;
    double dpi_;
    double thinnest_;
};

}  // namespace kaldex
