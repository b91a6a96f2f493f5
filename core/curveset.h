// Loading a list of force files into one typed curve set: the one place where the windows'
// loads (browse page, overlay, full curve, the selected set) read files.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/curvegrid.h"
#include "core/forcefile.h"

namespace kaldex {

/// One file of a set: its name as shown, its full path, and what was read.
struct LoadedCurve {
    std::string name;
    std::string path;
    /// False for a file that is not a force curve (a result, not an error); curve is then empty.
    bool isForceCurve = false;
    /// Positions, the traces read, the header lines kept, layout and spring constant (0: none).
    ForceCurve curve;
};

/// A loaded set of curves, in the order of the request.
struct CurveSet {
    std::string folder;
    std::vector<LoadedCurve> curves;
    /// The traces each curve holds.
    TraceChoice traces = TraceChoice::Both;
    /// When stored, row 0 of each force curve's column holds its full path (a set handed over
    /// from the browse window's selection); otherwise it stays empty.
    bool pathsInMarkerRow = false;

    int Count() const { return static_cast<int>(curves.size()); }
    int ForceCurveCount() const;
    /// Names as shown of the force curves whose files record no spring constant, in order.
    std::vector<std::string> NamesWithoutSpringConstant() const;
    /// Names as shown, in order.
    std::vector<std::string> Names() const;
    /// Points per trace of the set's last force curve; 0 when it holds none.
    int LastPointCount() const;
    /// Names as shown of the files that are not force curves, in order.
    std::vector<std::string> NotForceCurveNames() const;
};

struct LoadRequest {
    /// Names are joined to folder unless they are absolute paths; shown as given, or relative to
    /// folder when an absolute path lies in it.
    std::string folder;
    std::vector<std::string> names;
    ReadOptions options;
    /// File k passed the force-curve test, before the rest of it is read.
    std::function<void(int k)> onForceCurve;
    /// File k is read (a force curve or not); returning false stops the load there, with the
    /// set holding files 0..k.
    std::function<bool(int k, const LoadedCurve&)> onRead;

    /// The path file k is read from.
    std::string PathOf(int k) const;
    /// File k's name as the set shows it.
    std::string NameOf(int k) const;
};

struct LoadOutcome {
    /// The files read before an error or a stop (all of them when neither happened).
    CurveSet set;
    /// The first read error; the file that failed is not in the set.
    std::optional<ReadError> error;
    bool stopped = false;
    bool Complete() const { return !error && !stopped; }
};

/// Reads the request's files in order; stops at the first read error.
LoadOutcome LoadCurveSet(const LoadRequest& request);

/// Hands files read without the request's callbacks (on another thread, say) to them in order,
/// as LoadCurveSet would have: onForceCurve and onRead for a force curve, onRead for any other
/// file. A false from onRead at file k stops there: the set keeps files 0..k and a later
/// error is dropped.
LoadOutcome ReplayLoad(const LoadRequest& request, LoadOutcome loaded);

/// Puts the set into table, one column per file (the table is sized to the set): a file that
/// is not a force curve gets the "*" marker in row 0, a force curve its path there when the set
/// asks for it; a curve holding both traces is stored in
/// the two-trace layout (retraction rows 1..N, extension N+1..2N), one trace in rows 1..N.
void StoreCurveSet(const CurveSet& set, CurveGrid& table);

}  // namespace kaldex
