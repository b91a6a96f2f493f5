// The printer seam on Qt's printer: a real printer chosen in the print dialog, or a PDF file.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "printing/painterprinter.h"

class QPrinter;
class QPrintDialog;
class QWidget;

namespace kaldex {

/// Twips are mapped to the device's dots; text is drawn with its top at the position.
class QtPrinter : public PainterPrinter {
  public:
    /// Starts the document on a set-up printer (Failed() when it cannot be started).
    explicit QtPrinter(std::unique_ptr<QPrinter> printer);
    /// The same on a printer that is not owned and outlives this object.
    explicit QtPrinter(QPrinter* printer);
    static constexpr double kPdfMarginTwips = 720;
    /// A printer writing an A4 PDF file with margins of kPdfMarginTwips all round.
    static std::unique_ptr<QtPrinter> ToPdf(const QString& path);
    /// Ends the document if EndDoc was not called.
    ~QtPrinter() override;

    double PageWidth() const override;
    double PageHeight() const override;
    bool Failed() const override;

  protected:
    const QPaintDevice* MetricDevice() const override;
    bool DoNewPage() override;
    bool DoEndDoc() override;

  private:
    std::unique_ptr<QPrinter> owned_;
    QPrinter* printer_;
    bool started_ = false;
    bool ended_ = false;
};

/// Opens Qt's print dialog (window-modal, without a nested event loop). When the user accepts,
/// `print` gets the ready printer and must end its document; when the user cancels, nothing
/// happens. Returns the dialog, which deletes itself when closed.
QPrintDialog* AskForPrinter(QWidget* parent, std::function<void(QtPrinter&)> print);

}  // namespace kaldex
