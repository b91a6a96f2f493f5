// A page printer in twips (1440 per inch): text at a current position or a text column, lines,
// boxes, line width and style, and the metrics of the printer's font.
//
// How a printout is made: the window builds the sheet as a value (a plain struct of the texts,
// frames, ranges and point tables it shows, copied from program data, never a pointer to a
// control), and a function of this folder, e.g. DrawGraphSheet(const GraphSheet&, Printer&),
// lays it out through this interface. That function reads no window, so tests build a sheet
// by hand and check a RecordingPrinter's calls, and one real PDF per sheet through QtPrinter.
#pragma once

#include <string>
#include <string_view>

namespace kaldex {

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot };

enum class LineEnd {
    NewLine,  // the position moves to the left edge of the next line
    Stay,     // the position moves to the end of the text, on the same line
};

/// Positions are twips from the top-left corner of the printable area. Text is printed with
/// its top at the current y. The drawing calls are kept; the kind of printer decides what a
/// call does (RecordingPrinter, QtPrinter). Once Failed(), nothing more is printed.
class Printer {
  public:
    static constexpr double kTwipsPerInch = 1440;
    /// Line widths count dots of 1/300 inch (a width of 1 is a hairline).
    static constexpr double kTwipsPerDot = kTwipsPerInch / 300;

    virtual ~Printer() = default;

    virtual double PageWidth() const = 0;
    virtual double PageHeight() const = 0;

    double CurrentX() const { return x_; }
    double CurrentY() const { return y_; }
    void SetCurrentX(double x) { x_ = x; }
    void SetCurrentY(double y) { y_ = y; }
    void MoveTo(double x, double y) { x_ = x, y_ = y; }

    /// Prints the text at the current position.
    void Print(std::string_view text, LineEnd end = LineEnd::NewLine);
    /// Prints at text column n (n = 1 is the left edge; each column is one average character
    /// width). When the position is already past that column, the text goes to the next line.
    void PrintAtColumn(int column, std::string_view text, LineEnd end = LineEnd::NewLine);
    /// An empty line: the position moves to the left edge of the next line.
    void NewLine();
    double ColumnX(int column) const;

    void SetFontName(const std::string& name);
    void SetFontSize(double points);
    void SetFontBold(bool bold);
    const std::string& FontName() const { return fontName_; }
    double FontSize() const { return fontSize_; }
    bool FontBold() const { return fontBold_; }

    /// In the current font, twips. TextHeight is the height of one printed line.
    virtual double TextWidth(std::string_view text) const = 0;
    virtual double TextHeight(std::string_view text) const = 0;
    virtual double AverageCharWidth() const = 0;

    /// Lines and boxes (outline, corners (x1, y1) and (x2, y2)) in the current width and style;
    /// the current position moves to (x2, y2).
    void Line(double x1, double y1, double x2, double y2);
    void LineTo(double x, double y) { Line(x_, y_, x, y); }
    void Box(double x1, double y1, double x2, double y2);

    void SetDrawWidth(int dots) { drawWidth_ = dots < 1 ? 1 : dots; }
    int DrawWidth() const { return drawWidth_; }
    void SetDrawStyle(PenStyle s) { drawStyle_ = s; }
    PenStyle DrawStyle() const { return drawStyle_; }

    /// Ends the page and starts the next at the top-left corner; false on failure.
    bool NewPage();
    /// Ends the document (the printer prints it); false when anything failed.
    bool EndDoc();
    virtual bool Failed() const = 0;

  protected:
    virtual void DrawText(double x, double y, std::string_view text) = 0;
    virtual void DrawLine(double x1, double y1, double x2, double y2) = 0;
    virtual void DrawBox(double x1, double y1, double x2, double y2) = 0;
    virtual void FontChanged() {}
    virtual bool DoNewPage() = 0;
    virtual bool DoEndDoc() = 0;

  private:
    double x_ = 0, y_ = 0;
    std::string fontName_ = "Arial";
    double fontSize_ = 8;
    bool fontBold_ = false;
    int drawWidth_ = 1;
    PenStyle drawStyle_ = PenStyle::Solid;
};

}  // namespace kaldex
