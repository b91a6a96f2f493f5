/*
 * Stores curve tables column by column, each column holding parallel x, y and kind vectors, plus a
 * text vector that is created only when a text cell is first written. A point cell therefore costs
 * two floats and a byte. Every accessor checks bounds through InRange against that column's own
 * length, since grown columns differ in length; reads outside the table give empty text or false,
 * and writes there are ignored. StoreTwoTrace and StoreOneTrace use PrepareColumn to size a column
 * and set its counting rule, then write points in the row layouts that InferOneTraceCount and
 * InferTwoTraceCount read back.
 */
#include "core/curvegrid.h"

#include <algorithm>

#include "core/numtext.h"

namespace kaldex {

namespace {
// Values held in Column::kind. Emptying a cell only sets its kind, so its old x, y and text stay
// in place, unseen.
enum CellKind : std::uint8_t { kEmpty = 0, kPoint = 1, kText = 2 };
}

// Each column starts at kRowCount rows, counting by the 128/256/512 rule, with no text vector
// until a text cell is set.
void CurveGrid::Size(int lastColumn) {
    columns_.clear();
    if (lastColumn < 0) return;
    columns_.resize(static_cast<std::size_t>(lastColumn) + 1);
    for (auto& c : columns_) {
        c.x.assign(kRowCount, 0.0f);
        c.y.assign(kRowCount, 0.0f);
        c.kind.assign(kRowCount, kEmpty);
    }
}

// The row bound is taken per column, because ExtendRows grows columns one at a time.
bool CurveGrid::InRange(int row, int col) const {
    return col >= 0 && col < ColumnCount() && row >= 0 &&
           row < static_cast<int>(columns_[col].kind.size());
}

int CurveGrid::LastRow(int col) const {
    if (col < 0 || col >= ColumnCount()) return -1;
    return static_cast<int>(columns_[col].kind.size()) - 1;
}

void CurveGrid::ExtendRows(int col, int lastRow) {
    if (col < 0 || col >= ColumnCount()) return;
    Column& c = columns_[col];
    // The row count is capped at kMostRows; when it is not more than the column already has,
    // nothing changes, so a column never shrinks here.
    const auto rows = static_cast<std::size_t>(std::min(lastRow, kMostRows - 1) + 1);
    if (rows <= c.kind.size()) return;
    c.x.resize(rows, 0.0f);
    c.y.resize(rows, 0.0f);
    c.kind.resize(rows, kEmpty);
    // The text vector is resized only if it already exists; once created it must stay the length
    // of kind, as SetCell and CopyRows index it by row.
    if (!c.text.empty()) c.text.resize(rows);
}

bool CurveGrid::CountsByRows(int col) const {
    return col >= 0 && col < ColumnCount() && columns_[col].countsByRows;
}

void CurveGrid::SetCountsByRows(int col, bool byRows) {
    if (col >= 0 && col < ColumnCount()) columns_[col].countsByRows = byRows;
}

bool CurveGrid::IsEmpty(int row, int col) const {
    return !InRange(row, col) || columns_[col].kind[row] == kEmpty;
}

std::string CurveGrid::Cell(int row, int col) const {
    if (!InRange(row, col)) return {};
    const Column& c = columns_[col];
    switch (c.kind[row]) {
        // Points are turned into "x,y" text on every read rather than stored as text.
        case kPoint: {
            std::string s = GeneralText(c.x[row]);
            s += ',';
            AppendGeneralText(s, c.y[row]);
            return s;
        }
        case kText:
            return c.text[row];
        default:
            return {};
    }
}

void CurveGrid::SetCell(int row, int col, std::string_view text) {
    if (!InRange(row, col)) return;
    Column& c = columns_[col];
    // Empty text empties the cell rather than storing an empty text cell, so IsEmpty holds for it.
    if (text.empty()) {
        c.kind[row] = kEmpty;
        return;
    }
    if (c.text.empty()) c.text.resize(c.kind.size());
    c.text[row] = std::string(text);
    c.kind[row] = kText;
}

void CurveGrid::SetPoint(int row, int col, float x, float y) {
    if (!InRange(row, col)) return;
    Column& c = columns_[col];
    // Both values are rounded through their text form, so Split on this cell returns what parsing
    // Cell's text would.
    c.x[row] = RoundThroughText(x);
    c.y[row] = RoundThroughText(y);
    c.kind[row] = kPoint;
}

void CurveGrid::Clear(int row, int col) {
    if (InRange(row, col)) columns_[col].kind[row] = kEmpty;
}

bool CurveGrid::Split(int row, int col, float& x, float& y) const {
    if (!InRange(row, col)) return false;
    const Column& c = columns_[col];
    if (c.kind[row] == kPoint) {
        x = c.x[row];
        y = c.y[row];
        return true;
    }
    // A text cell is split at its first comma and both halves must parse in full: "1.5,2" gives
    // 1.5 and 2, while "1.5,abc" or "1.5" gives false and leaves x and y unchanged.
    if (c.kind[row] != kText) return false;
    const std::string& t = c.text[row];
    const auto comma = t.find(',');
    if (comma == std::string::npos) return false;
    const auto xs = StrictNumber(std::string_view(t).substr(0, comma));
    const auto ys = StrictNumber(std::string_view(t).substr(comma + 1));
    if (!xs || !ys) return false;
    x = static_cast<float>(*xs);
    y = static_cast<float>(*ys);
    return true;
}

void CurveGrid::CopyRows(const CurveGrid& src, int srcCol, int dstCol, int firstRow, int lastRow) {
    if (dstCol < 0 || dstCol >= ColumnCount()) return;
    const bool haveSrc = srcCol >= 0 && srcCol < src.ColumnCount();
    firstRow = std::max(firstRow, 0);
    // lastRow is clipped to the longer of the two columns, or to the destination alone when there
    // is no source. For example, a destination of 1024 rows, a source grown to 2000 and a lastRow
    // of 5000 give a lastRow of 2000.
    lastRow = std::min(lastRow, std::max(LastRow(dstCol), haveSrc ? src.LastRow(srcCol) : 0));
    if (haveSrc) ExtendRows(dstCol, lastRow);
    Column& d = columns_[dstCol];
    // The counting rule goes with a copy that covers row 1, where counting starts; with no source
    // column it is reset to false.
    if (firstRow <= 1 && firstRow <= lastRow)
        d.countsByRows = haveSrc && src.columns_[srcCol].countsByRows;
    for (int r = firstRow; r <= lastRow; ++r) {
        // Rows past the source column's end, or with no source at all, become empty, so a copy
        // from a missing column clears the range.
        if (!haveSrc || r > src.LastRow(srcCol) || src.columns_[srcCol].kind[r] == kEmpty) {
            d.kind[r] = kEmpty;
            continue;
        }
        const Column& s = src.columns_[srcCol];
        d.kind[r] = s.kind[r];
        d.x[r] = s.x[r];
        d.y[r] = s.y[r];
        if (s.kind[r] == kText) {
            if (d.text.empty()) d.text.resize(d.kind.size());
            d.text[r] = s.text[r];
        }
    }
}

void CurveGrid::InsertColumn(int col) {
    // Out-of-range positions are clamped, so a column can be added at either end; the new column
    // has kRowCount rows and the default counting rule.
    col = std::clamp(col, 0, ColumnCount());
    Column c;
    c.x.assign(kRowCount, 0.0f);
    c.y.assign(kRowCount, 0.0f);
    c.kind.assign(kRowCount, kEmpty);
    columns_.insert(columns_.begin() + col, std::move(c));
}

void CurveGrid::RemoveColumn(int col) {
    if (col >= 0 && col < ColumnCount()) columns_.erase(columns_.begin() + col);
}

int FilledRows(const CurveGrid& grid, int col) {
    const int last = grid.LastRow(col);
    int row = 1;
    while (row <= last && !grid.IsEmpty(row, col)) ++row;
    return row - 1;
}

int InferOneTraceCount(const CurveGrid& grid, int col) {
    if (grid.CountsByRows(col)) return FilledRows(grid, col);
    // For example, row 129 filled and row 257 empty give 256.
    if (grid.IsEmpty(129, col)) return 128;
    if (grid.IsEmpty(257, col)) return 256;
    return 512;
}

int InferTwoTraceCount(const CurveGrid& grid, int col) {
    // Two traces fill 2N rows, so 601 filled rows give 300 by integer division.
    if (grid.CountsByRows(col)) return FilledRows(grid, col) / 2;
    if (grid.IsEmpty(257, col)) return 128;
    if (!grid.IsEmpty(513, col)) return 512;
    return 256;
}

int FirstLoadedColumn(const CurveGrid& grid, int columnCount) {
    // Stops at the smaller of columnCount and the table's columns.
    for (int c = 0; c < columnCount && c < grid.ColumnCount(); ++c)
        if (!grid.IsNotForceCurve(c)) return c;
    return -1;
}

namespace {
// Grows the column for a long curve and sets its point-count rule; returns its last row.
int PrepareColumn(CurveGrid& grid, int col, const ForceCurve& curve, int rows) {
    // Only a curve counted by rows grows its column. The returned last row is what lets the
    // callers drop points that do not fit.
    const bool byRows = curve.CountedByRows();
    if (byRows) grid.ExtendRows(col, rows);
    grid.SetCountsByRows(col, byRows);
    return grid.LastRow(col);
}
}  // namespace

void StoreTwoTrace(CurveGrid& grid, int col, const ForceCurve& curve) {
    const int n = curve.pointCount;
    const int last = PrepareColumn(grid, col, curve, 2 * n);
    // For example, with n = 512 the retraction fills rows 1..512 and the extension fills rows
    // 513..1024. Both loops stop at the column's last row, so any points that do not fit are
    // dropped.
    for (int k = 0; k < n && k + 1 <= last; ++k)
        grid.SetPoint(k + 1, col, curve.positions[k], curve.retract[k]);
    for (int k = 0; k < n && n + k + 1 <= last; ++k)
        grid.SetPoint(n + k + 1, col, curve.positions[k], curve.extend[k]);
}

void StoreOneTrace(CurveGrid& grid, int col, const ForceCurve& curve) {
    const auto& y = curve.Loaded();
    // n is capped at the trace's length, so a trace shorter than pointCount is not read past its
    // end.
    const int n = std::min<int>(curve.pointCount, static_cast<int>(y.size()));
    const int last = PrepareColumn(grid, col, curve, n);
    for (int k = 0; k < n && k + 1 <= last; ++k)
        grid.SetPoint(k + 1, col, curve.positions[k], y[k]);
}

}  // namespace kaldex
