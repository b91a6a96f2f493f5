// What every read result of the force-file fuzzers must hold: sizes within the caller's store,
// finite values, a header that ends before the samples, samples inside the file.
#pragma once

#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/forcefile.h"

namespace kaldex::fuzz {

inline void Require(bool ok) {
    if (!ok) std::abort();
}

inline bool AllFinite(const std::vector<float>& v) {
    for (float x : v)
        if (!std::isfinite(x)) return false;
    return true;
}

inline void Check(std::string_view bytes, const kaldex::ReadResult& r,
                  const kaldex::ReadOptions& options) {
    if (r.status != kaldex::ReadStatus::Read) {
        // Every error names its file.
        if (r.status == kaldex::ReadStatus::Error)
            Require(r.error.Describe().find(r.error.file) == 0);
        return;
    }
    const kaldex::ForceCurve& c = r.curve;
    const bool newer = c.layout == kaldex::FileLayout::Newer;
    const auto n = static_cast<std::size_t>(c.pointCount);
    Require(c.pointCount >= 1 &&
            c.pointCount <= (newer ? options.maxLongSamples : options.maxSamples));
    Require(c.positions.size() == n);
    const bool wantRetract = options.traces != kaldex::TraceChoice::Extend;
    const bool wantExtend = options.traces != kaldex::TraceChoice::Retract;
    Require(c.retract.size() == (wantRetract ? n : 0));
    Require(c.extend.size() == (wantExtend ? n : 0));
    Require(AllFinite(c.positions) && AllFinite(c.retract) && AllFinite(c.extend));
    Require(std::isfinite(c.travel) && std::isfinite(c.step));
    // What the file records of its calibration: positive and finite, or unknown (0).
    const kaldex::Calibrated* recorded[] = {
        &c.calibration.springConstant,
        &c.calibration.deflectionSensitivityNmPerV,
        &c.calibration.rampSizeNm,
        &c.calibration.rampVelocityNmPerS,
        &c.calibration.retractVelocityNmPerS,
        &c.calibration.triggerThresholdV,
        &c.calibration.triggerThresholdNm,
    };
    for (const kaldex::Calibrated* v : recorded) {
        Require(v->source == kaldex::CalibrationSource::None ||
                v->source == kaldex::CalibrationSource::File);
        Require(v->Known() ? std::isfinite(v->value) && v->value > 0 : v->value == 0);
    }
    // The header ends before the data, and the samples read lie inside the file.
    Require(c.headerEnd <= c.dataOffset);
    if (!newer) {
        Require(c.dataOffset == kaldex::kSampleOffset);
        Require(bytes.size() >= kaldex::kSampleOffset + (wantExtend ? 4 : 2) * n);
    } else {
        Require(c.dataOffset + 2 * n * 2 <= bytes.size());
    }
    Require(options.keepHeader || c.header.empty());
}

}  // namespace kaldex::fuzz
