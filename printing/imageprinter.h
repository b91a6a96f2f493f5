// A printer drawing on images at screen size (15 twips a pixel): a printout's drawing as a
// picture, e.g. for a report document.
#pragma once

#include <QImage>
#include <functional>
#include <vector>

#include "printing/painterprinter.h"

namespace kaldex {

/// One white image per page, drawn in black with the screen's font metrics; a line is at
/// least a pixel wide, so the thin lines of a printout show.
class ImagePrinter : public PainterPrinter {
  public:
    static constexpr double kTwipsPerPixel = 15;

    ImagePrinter(double pageWidth, double pageHeight);
    ~ImagePrinter() override;

    double PageWidth() const override { return pageWidth_; }
    double PageHeight() const override { return pageHeight_; }
    bool Failed() const override { return false; }

    /// The pages drawn so far, each cut to what was drawn on it with a small white margin, one
    /// below the other; a null image when nothing was drawn.
    QImage Picture();

  protected:
    const QPaintDevice* MetricDevice() const override { return &pages_.back(); }
    bool DoNewPage() override;
    bool DoEndDoc() override;

  private:
    void StartPage();
    void EndPage();

    double pageWidth_, pageHeight_;
    std::vector<QImage> pages_;
};

/// What print draws on A4 pages within margins of half an inch, as one picture at screen size.
QImage PrintoutPicture(const std::function<void(Printer&)>& print);

}  // namespace kaldex
