/*
 * Renders a printout into images instead of onto paper. Each page is a white RGB image sized from
 * the page's twips at 15 twips a pixel and painted through PainterPrinter. Picture crops every
 * page to its drawn area and stacks the crops. StartPage and EndPage bracket each page's painting,
 * and the painter is ended before another image is added to pages_.
 */
#include "printing/imageprinter.h"

#include <QPainter>
#include <algorithm>

namespace kaldex {

namespace {

constexpr int kDotsPerMeter = 3780;  // 96 per inch, the screen's 15 twips a pixel
constexpr int kMarginPixels = 8;
constexpr double kPageWidth = 11906, kPageHeight = 16838, kPageMargin = 720;  // A4

/// The smallest rectangle holding every pixel that is not white; empty when none is.
QRect Drawn(const QImage& page) {
    QRect drawn;
    for (int y = 0; y < page.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        int left = 0, right = page.width() - 1;
        while (left <= right && row[left] == qRgb(255, 255, 255)) ++left;
        if (left > right) continue;
        while (row[right] == qRgb(255, 255, 255)) --right;
        drawn |= QRect(left, y, right - left + 1, 1);
    }
    return drawn;
}

}  // namespace

// Sets 96 dots per inch, one pixel per 15 twips, and a thinnest line of one pixel. The first page
// is started at once so drawing can begin.
ImagePrinter::ImagePrinter(double pageWidth, double pageHeight)
    : PainterPrinter(kTwipsPerInch / kTwipsPerPixel, 1),
      pageWidth_(pageWidth),
      pageHeight_(pageHeight) {
    StartPage();
}

ImagePrinter::~ImagePrinter() {
    EndPage();
}

void ImagePrinter::StartPage() {
    // Example: 10466 twips give 697 + 1 = 698 pixels, so the right edge lies inside the image.
    QImage page(static_cast<int>(pageWidth_ / kTwipsPerPixel) + 1,
                static_cast<int>(pageHeight_ / kTwipsPerPixel) + 1, QImage::Format_RGB32);
    page.setDotsPerMeterX(kDotsPerMeter);
    page.setDotsPerMeterY(kDotsPerMeter);
    page.fill(Qt::white);
    pages_.push_back(std::move(page));
    // The painter is bound to the image now held in pages_. FontChanged runs after begin so the
    // active painter gets the current font.
    Painter().begin(&pages_.back());
    FontChanged();
}

void ImagePrinter::EndPage() {
    if (Painter().isActive()) Painter().end();
}

bool ImagePrinter::DoNewPage() {
    EndPage();
    StartPage();
    return true;
}

bool ImagePrinter::DoEndDoc() {
    EndPage();
    return true;
}

QImage ImagePrinter::Picture() {
    EndPage();
    std::vector<QImage> cut;
    int width = 0, height = 0;
    for (const QImage& page : pages_) {
        const QRect drawn = Drawn(page);
        if (drawn.isEmpty()) continue;
        cut.push_back(
            page.copy(drawn.adjusted(-kMarginPixels, -kMarginPixels, kMarginPixels, kMarginPixels) &
                      page.rect()));
        width = std::max(width, cut.back().width());
        height += cut.back().height();
    }
    // Returns a null image when every page is blank. Otherwise narrower crops sit at the left on
    // white.
    if (cut.empty()) return {};
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    int y = 0;
    for (const QImage& page : cut) {
        painter.drawImage(0, y, page);
        y += page.height();
    }
    return picture;
}

QImage PrintoutPicture(const std::function<void(Printer&)>& print) {
    ImagePrinter printer(kPageWidth - 2 * kPageMargin, kPageHeight - 2 * kPageMargin);
    print(printer);
    return printer.Picture();
}

}  // namespace kaldex
