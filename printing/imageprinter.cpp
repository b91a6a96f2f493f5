#include "printing/imageprinter.h"

#include <QFontMetricsF>
#include <algorithm>

#include "printing/qtprinter.h"

namespace kaldex {

namespace {

constexpr int kDotsPerMeter = 3780;  // 96 per inch, the screen's 15 twips a pixel
constexpr int kMarginPixels = 8;
constexpr double kPageWidth = 11906, kPageHeight = 16838, kPageMargin = 720;  // A4

double Pixels(double twips) {
    return twips / ImagePrinter::kTwipsPerPixel;
}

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

ImagePrinter::ImagePrinter(double pageWidth, double pageHeight)
    : pageWidth_(pageWidth), pageHeight_(pageHeight) {
    StartPage();
}

ImagePrinter::~ImagePrinter() {
    EndPage();
}

void ImagePrinter::StartPage() {
    QImage page(static_cast<int>(Pixels(pageWidth_)) + 1, static_cast<int>(Pixels(pageHeight_)) + 1,
                QImage::Format_RGB32);
    page.setDotsPerMeterX(kDotsPerMeter);
    page.setDotsPerMeterY(kDotsPerMeter);
    page.fill(Qt::white);
    pages_.push_back(std::move(page));
    painter_.begin(&pages_.back());
    FontChanged();
}

void ImagePrinter::EndPage() {
    if (painter_.isActive()) painter_.end();
}

double ImagePrinter::TextWidth(std::string_view text) const {
    return QFontMetricsF(font_, &pages_.back()).horizontalAdvance(QtText(text)) * kTwipsPerPixel;
}

double ImagePrinter::TextHeight(std::string_view) const {
    return QFontMetricsF(font_, &pages_.back()).height() * kTwipsPerPixel;
}

double ImagePrinter::AverageCharWidth() const {
    return QFontMetricsF(font_, &pages_.back()).averageCharWidth() * kTwipsPerPixel;
}

void ImagePrinter::DrawText(double x, double y, std::string_view text) {
    if (!painter_.isActive()) return;
    painter_.setPen(Qt::black);
    const double ascent = QFontMetricsF(font_, &pages_.back()).ascent();
    painter_.drawText(QPointF(Pixels(x), Pixels(y) + ascent), QtText(text));
}

void ImagePrinter::DrawLine(double x1, double y1, double x2, double y2) {
    if (!painter_.isActive()) return;
    ApplyPen();
    painter_.drawLine(QPointF(Pixels(x1), Pixels(y1)), QPointF(Pixels(x2), Pixels(y2)));
}

void ImagePrinter::DrawBox(double x1, double y1, double x2, double y2) {
    if (!painter_.isActive()) return;
    ApplyPen();
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(
        QRectF(QPointF(Pixels(x1), Pixels(y1)), QPointF(Pixels(x2), Pixels(y2))).normalized());
}

void ImagePrinter::FontChanged() {
    font_ = QFont(QString::fromStdString(FontName()));
    font_.setPointSizeF(FontSize());
    font_.setBold(FontBold());
    if (painter_.isActive()) painter_.setFont(font_);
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

void ImagePrinter::ApplyPen() {
    // At least a pixel wide, so the thin lines of a printout show on the screen.
    QPen pen(Qt::black);
    pen.setWidthF(std::max(1.0, Pixels(DrawWidth() * kTwipsPerDot)));
    pen.setStyle(QtPenStyle(DrawStyle()));
    pen.setCapStyle(Qt::FlatCap);
    painter_.setPen(pen);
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
