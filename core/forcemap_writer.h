// Writes force volumes (force maps) in the layout core/forcemap.h reads: fixtures and
// kaldex-mkcurve use it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/forcefile_writer.h"

namespace kaldex {

/// A force volume: a grid of curves in one "\*Ciao force image list" block, curve after curve
/// (each its extension slots, then its retraction slots), and a "\*Ciao image list" height
/// image. Texts are written as they stand, so tests can state odd values.
struct ForceMapLayout {
    std::string version = "0x09200000";
    std::int64_t rows = 2, columns = 3;  // the scan's "\Lines:", the force list's "force/line:"
    int bytesPerPixel = 2;               // of the curves' and the height image's samples
    std::string bytesText = "2";         // "\Bytes/pixel:" as stated (9.2 writes 2 for 4)
    int slotCount = 0, validCount = 0;
    std::string deflSens = "V 50.00000 nm/V";
    std::string zSens = "V 100.0000 nm/V";
    /// The deflection's hard scale counts 2-byte samples; 4-byte ones carry 256 counts a step.
    std::string zScale = "V [Sens. DeflSens] (0.0003051758 V/LSB) 2.500000 V";
    std::string ramp = "V [Sens. Zsens] (0.0004511699 V/LSB) 10.00000 V";
    std::string springConstant = "0.05";
    std::string scanSize = "2000 nm", xOffset = "0 nm", yOffset = "0 nm", aspect = "1:1";
    std::vector<std::int32_t> samples;  // rows x columns x 2 x slotCount raw samples
    /// When samples is empty: fills in the 2 x slotCount raw samples of the curve at index, so
    /// that a large map is written a curve at a time.
    std::function<void(std::int64_t index, std::vector<std::int32_t>& samples)> curveAt;
    bool withHeight = true;
    std::string heightZScale = "V [Sens. Zsens] (0.006713765 V/LSB) 439.9933 V";
    std::vector<std::int32_t> height;  // rows x columns raw samples
    /// Texts written instead of the computed ones; "-" leaves the line out.
    std::string linesText, forceLineText, offsetText, lengthText, heightOffsetText, sampsText;
    std::size_t truncateBy = 0;  // bytes dropped from the end of the file
};

std::string ForceMapBytes(const ForceMapLayout& layout);
/// Writes the file a curve at a time; false when it cannot be written.
bool WriteForceMap(const std::string& path, const ForceMapLayout& layout);

/// A map of model curves: the curve at index i (row by row) is c with the modulus moduliPa[i],
/// and the pixel's height heightsNm[i] in the image (both rows x columns long).
ForceMapLayout ModelForceMapLayout(const ModelCurve& c, std::int64_t rows, std::int64_t columns,
                                   int bytesPerPixel, const std::vector<double>& moduliPa,
                                   const std::vector<double>& heightsNm);
/// nm per raw sample of a model map's deflection and of its height image.
double ModelMapNmPerCount(const ForceMapLayout& layout);
double ModelMapHeightNmPerCount(const ForceMapLayout& layout);

}  // namespace kaldex
