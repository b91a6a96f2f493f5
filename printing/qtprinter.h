// The printer seam on Qt's printer: a real printer chosen in the print dialog, or a PDF file.
#pragma once

#include <QFont>
#include <QPainter>
#include <QString>
#include <functional>
#include <memory>

#include "printing/printer.h"

class QPrinter;
class QPrintDialog;
class QWidget;

namespace kaldex {

Qt::PenStyle QtPenStyle(PenStyle style);
/// A printed text (UTF-8) as Qt's text.
QString QtText(std::string_view text);

/// Twips are mapped to the device's dots; text is drawn with its top at the position.
class QtPrinter : public Printer {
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
    double TextWidth(std::string_view text) const override;
    double TextHeight(std::string_view text) const override;
    double AverageCharWidth() const override;
    bool Failed() const override;

  protected:
    void DrawText(double x, double y, std::string_view text) override;
    void DrawLine(double x1, double y1, double x2, double y2) override;
    void DrawBox(double x1, double y1, double x2, double y2) override;
    void FontChanged() override;
    bool DoNewPage() override;
    bool DoEndDoc() override;

  private:
    QPointF Device(double x, double y) const;
    double ToTwips(double dots) const { return dots * kTwipsPerInch / dpi_; }
    void ApplyPen();

    std::unique_ptr<QPrinter> owned_;
    QPrinter* printer_;
    QPainter painter_;
    QFont font_;
    double dpi_ = 1200;
    bool started_ = false;
    bool ended_ = false;
};

/// Opens Qt's print dialog (window-modal, without a nested event loop). When the user accepts,
/// `print` gets the ready printer and must end its document; when the user cancels, nothing
/// happens. Returns the dialog, which deletes itself when closed.
QPrintDialog* AskForPrinter(QWidget* parent, std::function<void(QtPrinter&)> print);

}  // namespace kaldex
