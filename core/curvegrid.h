// Tables of (piezo position, deflection) cells: the curve grids the program data is made of.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/forcefile.h"

namespace kaldex {

/// Rows of every curve table: 0 (marker row) to kLastRow. A column that holds a long curve of
/// the newer file layout grows past it (ExtendRows), up to kMostRows.
inline constexpr int kLastRow = 1024;
inline constexpr int kRowCount = kLastRow + 1;
inline constexpr int kMostRows = 2 * kMostLongSamples + 1;
/// Text that row 0 of a column carries when its file is not a force curve.
inline constexpr std::string_view kNotForceCurveMarker = "*";

/// A table of cells, rows 0..1024 (more in a column grown for a long curve), columns 0..C. A cell
/// is empty, a point (its text is GeneralText(x) + "," + GeneralText(y)) or any other text (row 0
/// markers and paths). Points are held as numbers already rounded through their text form, so
/// reading one back gives exactly what splitting its text would.
class CurveGrid {
  public:
    /// Replaces the table with columns 0..lastColumn of empty cells (none when lastColumn < 0).
    void Size(int lastColumn);
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    bool IsSized() const { return !columns_.empty(); }

    bool IsEmpty(int row, int col) const;
    /// The cell's text; empty text for an empty cell or one outside the table.
    std::string Cell(int row, int col) const;
    void SetCell(int row, int col, std::string_view text);
    void SetPoint(int row, int col, float x, float y);
    void Clear(int row, int col);
    /// Splits the cell at its first comma into single-precision x and y. False when the cell
    /// does not hold two numbers.
    bool Split(int row, int col, float& x, float& y) const;
    /// Copies rows [firstRow, lastRow] of column srcCol of src into column dstCol, growing it
    /// to the source column's rows when they pass its own. A copy that starts at row 0 or 1
    /// also takes over the source column's point-count rule (CountsByRows).
    void CopyRows(const CurveGrid& src, int srcCol, int dstCol, int firstRow, int lastRow);
    /// Last row of column col: kLastRow, or more for a grown column; -1 outside the table.
    int LastRow(int col) const;
    /// Grows column col to rows 0..lastRow (at most kMostRows - 1) with empty cells; a column
    /// never shrinks except by Size.
    void ExtendRows(int col, int lastRow);
    /// Whether the point count of column col is its filled rows (a curve of the newer file
    /// layout) rather than the 128/256/512 rule.
    bool CountsByRows(int col) const;
    void SetCountsByRows(int col, bool byRows);
    /// Inserts an empty column before col (columns col.. move one on); the table grows.
    void InsertColumn(int col);
    /// Removes column col; later columns move one back; the table shrinks.
    void RemoveColumn(int col);

    /// Text of row 0 ("*" for a file that is not a force curve, a path, or empty).
    std::string Marker(int col) const { return Cell(0, col); }
    bool IsNotForceCurve(int col) const { return Marker(col) == kNotForceCurveMarker; }

  private:
    struct Column {
        std::vector<float> x, y;
        std::vector<std::uint8_t> kind;  // CellKind
        std::vector<std::string> text;   // only for text cells; sized lazily
        bool countsByRows = false;
    };
    bool InRange(int row, int col) const;
    std::vector<Column> columns_;
};

/// Point count of a one-trace column: 128 if row 129 is empty, else 256 if row 257 is empty,
/// else 512. A column that counts by rows: its filled rows from row 1 up to the first empty
/// one.
int InferOneTraceCount(const CurveGrid& grid, int col);
/// Point count of a two-trace column (2N rows): 128 if row 257 is empty, 512 if row 513 is
/// filled, else 256. A column that counts by rows: half its filled rows from row 1.
int InferTwoTraceCount(const CurveGrid& grid, int col);
/// Filled rows of column col from row 1 up to the first empty one.
int FilledRows(const CurveGrid& grid, int col);
/// Lowest column whose row 0 is not "*", or -1.
int FirstLoadedColumn(const CurveGrid& grid, int columnCount);

/// Puts both traces of a curve into column col: rows 1..N the retraction, N+1..2N the
/// extension, both on the same piezo positions. A curve of the newer layout grows the column
/// as far as it needs and marks it to count by rows; an old one clears that mark.
void StoreTwoTrace(CurveGrid& grid, int col, const ForceCurve& curve);
/// Puts the one trace read (ForceCurve::Loaded) into rows 1..N of column col; columns grow and
/// are marked as for StoreTwoTrace.
void StoreOneTrace(CurveGrid& grid, int col, const ForceCurve& curve);

}  // namespace kaldex
