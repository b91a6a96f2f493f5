#include "printing/qtprinter.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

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

QtPrinter::QtPrinter(std::unique_ptr<QPrinter> printer) : QtPrinter(printer.get()) {
    owned_ = std::move(printer);
}

QtPrinter::QtPrinter(QPrinter* printer) : printer_(printer) {
    dpi_ = printer_->resolution();
    started_ = painter_.begin(printer_);
    FontChanged();
}

std::unique_ptr<QtPrinter> QtPrinter::ToPdf(const QString& path) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    const double margin = kPdfMarginTwips / kTwipsPerInch * 72;
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                       QMarginsF(margin, margin, margin, margin),
                                       QPageLayout::Point));
    return std::make_unique<QtPrinter>(std::move(printer));
}

QtPrinter::~QtPrinter() {
    if (started_ && !ended_) painter_.end();
}

double QtPrinter::PageWidth() const {
    return printer_->pageLayout().paintRect(QPageLayout::Point).width() * kTwipsPerInch / 72;
}

double QtPrinter::PageHeight() const {
    return printer_->pageLayout().paintRect(QPageLayout::Point).height() * kTwipsPerInch / 72;
}

double QtPrinter::TextWidth(std::string_view text) const {
    return ToTwips(QFontMetricsF(font_, printer_).horizontalAdvance(QtText(text)));
}

double QtPrinter::TextHeight(std::string_view) const {
    return ToTwips(QFontMetricsF(font_, printer_).height());
}

double QtPrinter::AverageCharWidth() const {
    return ToTwips(QFontMetricsF(font_, printer_).averageCharWidth());
}

bool QtPrinter::Failed() const {
    const auto state = printer_->printerState();
    return !started_ || state == QPrinter::Error || state == QPrinter::Aborted;
}

QPointF QtPrinter::Device(double x, double y) const {
    return {x * dpi_ / kTwipsPerInch, y * dpi_ / kTwipsPerInch};
}

void QtPrinter::DrawText(double x, double y, std::string_view text) {
    if (ended_) return;
    const QPointF at = Device(x, y);
    painter_.setPen(Qt::black);
    painter_.drawText(QPointF(at.x(), at.y() + QFontMetricsF(font_, printer_).ascent()),
                      QtText(text));
}

void QtPrinter::DrawLine(double x1, double y1, double x2, double y2) {
    if (ended_) return;
    ApplyPen();
    painter_.drawLine(Device(x1, y1), Device(x2, y2));
}

void QtPrinter::DrawBox(double x1, double y1, double x2, double y2) {
    if (ended_) return;
    ApplyPen();
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(QRectF(Device(x1, y1), Device(x2, y2)).normalized());
}

void QtPrinter::FontChanged() {
    font_ = QFont(QString::fromStdString(FontName()));
    font_.setPointSizeF(FontSize());
    font_.setBold(FontBold());
    if (started_ && !ended_) painter_.setFont(font_);
}

bool QtPrinter::DoNewPage() {
    return !ended_ && printer_->newPage();
}

bool QtPrinter::DoEndDoc() {
    if (!started_ || ended_) return false;
    ended_ = true;
    return painter_.end();
}

void QtPrinter::ApplyPen() {
    QPen pen(Qt::black);
    pen.setWidthF(DrawWidth() * kTwipsPerDot * dpi_ / kTwipsPerInch);
    pen.setStyle(QtPenStyle(DrawStyle()));
    pen.setCapStyle(Qt::FlatCap);
    painter_.setPen(pen);
}

QPrintDialog* AskForPrinter(QWidget* parent, std::function<void(QtPrinter&)> print) {
    // The printer lives as long as the dialog that sets it up.
    auto* setup = new QPrinter(QPrinter::HighResolution);
    auto* dialog = new QPrintDialog(setup, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QObject::destroyed, [setup] { delete setup; });
    QObject::connect(dialog, &QDialog::accepted, dialog, [setup, print = std::move(print)] {
        QtPrinter out(setup);
        print(out);
    });
    dialog->open();
    return dialog;
}

}  // namespace kaldex
