// A printer drawing on images at screen size (15 twips a pixel): a printout's drawing as a
// picture, e.g. for a report document.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <functional>
#include <vector>

#include "printing/printer.h"

namespace kaldex {

/// One white image per page, drawn in black with the screen's font metrics.
class ImagePrinter : public Printer {
  public:
    static constexpr double kTwipsPerPixel = 15;

    ImagePrinter(double pageWidth, double pageHeight);
    ~ImagePrinter() override;

    double PageWidth() const override { return pageWidth_; }
    double PageHeight() const override { return pageHeight_; }
    double TextWidth(std::string_view text) const override;
    double TextHeight(std::string_view text) const override;
    double AverageCharWidth() const override;
    bool Failed() const override { return false; }

    /// The pages drawn so far, each cut to what was drawn on it with a small white margin, one
    /// below the other; a null image when nothing was drawn.
    QImage Picture();

  protected:
    void DrawText(double x, double y, std::string_view text) override;
    void DrawLine(double x1, double y1, double x2, double y2) override;
    void DrawBox(double x1, double y1, double x2, double y2) override;
    void FontChanged() override;
    bool DoNewPage() override;
    bool DoEndDoc() override;

  private:
    void StartPage();
    void EndPage();
    void ApplyPen();

    double pageWidth_, pageHeight_;
    std::vector<QImage> pages_;
    QPainter painter_;
    QFont font_;
};

/// What print draws on A4 pages within margins of half an inch, as one picture at screen size.
QImage PrintoutPicture(const std::function<void(Printer&)>& print);

}  // namespace kaldex
