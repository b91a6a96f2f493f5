// Force volumes (force maps): a curve recorded at every pixel of a grid, with a height image of
// the same grid, in one file of the newer layout. The header and the height image are read at
// once; the curves one at a time, by index, so that a large map never sits in memory whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/forcefile.h"

namespace kaldex {

struct ForceMap {
    std::string path;
    std::int64_t rows = 0, columns = 0;  // lines recorded, curves per line
    double scanWidthNm = 0, scanHeightNm = 0, xOffsetNm = 0, yOffsetNm = 0;
    std::int64_t completeCurves = 0;  // whole curves the file holds (fewer when cut short)
    std::vector<float> heightNm;      // rows x columns, row by row; empty when there is none
    std::string heightNote;           // why there is no height image
    /// What every curve shares: header, calibration, counts, travel and step; no samples.
    ForceCurve shared;
    std::int64_t dataOffset = 0, curveBytes = 0, width = 0, slotCount = 0;
    double nmPerCount = 0;

    std::int64_t Curves() const { return rows * columns; }
    /// The place of the curve at index (row by row, from 0).
    MapPlace Place(std::int64_t index) const;
};

enum class MapStatus { NotMap, Map, Error };

struct MapOpenResult {
    MapStatus status = MapStatus::Error;
    ForceMap map;
    ReadError error;
};

/// Reads a file's header and height image. NotMap for any file that is not a force volume
/// (single curves, other files).
MapOpenResult OpenForceMap(const std::string& path);

/// Reads the curve at index (row by row, from 0): both traces, calibrated as a single curve of
/// the newer layout is, with its place. A curve past a cut-short file's end is an error that
/// names it.
ReadResult ReadMapCurve(const ForceMap& map, std::int64_t index, const ReadOptions& options);

/// "NAME[row,column]": how a map's curve is named wherever a file's name would stand.
std::string MapCurveName(std::string_view name, std::int64_t row, std::int64_t column);

struct MapCurveRef {
    std::string path;
    std::int64_t row = 0, column = 0;
};
/// "FILE[row,column]" split into FILE, row and column (from 1); nothing for another text.
std::optional<MapCurveRef> SplitMapCurvePath(std::string_view path);

/// The force volume's file when path is "FILE[row,column]", names no file itself and FILE
/// exists (whatever it holds); nothing otherwise.
std::optional<std::string> MapFileOf(const std::string& path);

/// When no file of that name exists and path is "FILE[row,column]" of a force volume FILE:
/// that curve read, or why not. Nothing otherwise.
std::optional<ReadResult> ReadMapCurvePath(const std::string& path, const ReadOptions& options);

/// For a force volume: the "[row,column]" that name its curves in grid order (of a file cut
/// short, its whole curves and then the first missing one); empty for any other file.
std::vector<std::string> MapCurvePlaces(const std::string& path);

/// paths in order, each force volume replaced by its curves' paths ("FILE[row,column]") in grid
/// order; of a file cut short, its whole curves and then the first missing one.
std::vector<std::string> ExpandForceMaps(const std::vector<std::string>& paths);
/// The same with each path's MapCurvePlaces already found (one list per path).
std::vector<std::string> ExpandForceMaps(const std::vector<std::string>& paths,
                                         const std::vector<std::vector<std::string>>& places);

}  // namespace kaldex
