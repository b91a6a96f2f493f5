// A printer that keeps every call as values, with a fixed font metric, for tests of printouts.
#pragma once

#include <string>
#include <vector>

#include "printing/printer.h"

namespace kaldex {

struct PrintedText {
    int page;
    double x, y;  // top-left of the text
    std::string text;
    std::string font;
    double size;
    bool bold;
};

struct PrintedLine {
    int page;
    double x1, y1, x2, y2;
    int width;
    PenStyle style;
};

/// Fixed metric: every character (UTF-8 code point) is 12 twips wide per point of font size,
/// bold or not, and a line is 24 twips high per point (8 points: 96 by 192 twips). A4 page.
class RecordingPrinter : public Printer {
  public:
    static constexpr double kCharWidthPerPoint = 12;
    static constexpr double kLineHeightPerPoint = 24;

    explicit RecordingPrinter(double pageWidth = 11906, double pageHeight = 16838)
        : pageWidth_(pageWidth), pageHeight_(pageHeight) {}

    double PageWidth() const override { return pageWidth_; }
    double PageHeight() const override { return pageHeight_; }
    double TextWidth(std::string_view text) const override;
    double TextHeight(std::string_view text) const override;
    double AverageCharWidth() const override { return FontSize() * kCharWidthPerPoint; }
    bool Failed() const override { return failed_; }

    const std::vector<PrintedText>& Texts() const { return texts_; }
    const std::vector<PrintedLine>& Lines() const { return lines_; }
    const std::vector<PrintedLine>& Boxes() const { return boxes_; }
    /// Pages begun so far (the first page counts from the start).
    int Pages() const { return page_; }
    bool Ended() const { return ended_; }
    /// From now on the printer reports a failure, as a real one does when the device errs.
    void Fail() { failed_ = true; }

  protected:
    void DrawText(double x, double y, std::string_view text) override;
    void DrawLine(double x1, double y1, double x2, double y2) override;
    void DrawBox(double x1, double y1, double x2, double y2) override;
    bool DoNewPage() override;
    bool DoEndDoc() override;

  private:
    double pageWidth_, pageHeight_;
    std::vector<PrintedText> texts_;
    std::vector<PrintedLine> lines_, boxes_;
    int page_ = 1;
    bool ended_ = false;
    bool failed_ = false;
};

}  // namespace kaldex
