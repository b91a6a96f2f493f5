/*
 * Adapts a QPrinter to the PainterPrinter drawing base. Construction sets the device resolution,
 * begins the painter on the printer and applies the font. The started_ and ended_ flags then guard
 * every later new page, end of document and destructor call. Page sizes are read from the
 * printer's layout in points and turned into twips. ToPdf builds an owned A4 PDF printer, while
 * AskForPrinter lends a dialog-owned printer to a callback.
 */
#include "printing/qtprinter.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

namespace kaldex {

QtPrinter::QtPrinter(std::unique_ptr<QPrinter> printer) : QtPrinter(printer.get()) {
    // The delegating constructor has already begun the document on printer.get(); ownership is
    // taken only afterwards.
    owned_ = std::move(printer);
}

QtPrinter::QtPrinter(QPrinter* printer) : PainterPrinter(1200, 0), printer_(printer) {
    SetDotsPerInch(printer_->resolution());
    // A failed begin leaves started_ false, which Failed() reports and which keeps DoEndDoc and
    // the destructor from ending the painter.
    started_ = Painter().begin(printer_);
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
    if (started_ && !ended_) Painter().end();
}

double QtPrinter::PageWidth() const {
    return printer_->pageLayout().paintRect(QPageLayout::Point).width() * kTwipsPerInch / 72;
}

double QtPrinter::PageHeight() const {
    return printer_->pageLayout().paintRect(QPageLayout::Point).height() * kTwipsPerInch / 72;
}

bool QtPrinter::Failed() const {
    const auto state = printer_->printerState();
    return !started_ || state == QPrinter::Error || state == QPrinter::Aborted;
}

const QPaintDevice* QtPrinter::MetricDevice() const {
    return printer_;
}

bool QtPrinter::DoNewPage() {
    return !ended_ && printer_->newPage();
}

bool QtPrinter::DoEndDoc() {
    if (!started_ || ended_) return false;
    // Set before end(), so the destructor never ends the painter a second time, even when this end
    // fails.
    ended_ = true;
    return Painter().end();
}

QPrintDialog* AskForPrinter(QWidget* parent, std::function<void(QtPrinter&)> print) {
    // The printer lives as long as the dialog that sets it up.
    auto* setup = new QPrinter(QPrinter::HighResolution);
    auto* dialog = new QPrintDialog(setup, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QObject::destroyed, [setup] { delete setup; });
    QObject::connect(dialog, &QDialog::accepted, dialog, [setup, print = std::move(print)] {
        // The printer is lent, not owned; if print leaves the document open, this object's
        // destructor ends it when the lambda returns.
        QtPrinter out(setup);
        print(out);
    });
    dialog->open();
    return dialog;
}

}  // namespace kaldex
