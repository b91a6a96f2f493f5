// Writes force-curve files in the layout the reader takes: fixtures, samples and the
// kaldex-mkcurve tool use it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/contact.h"

namespace kaldex {

/// Header values of a synthetic force-curve file. Each value is written as the text of its
/// line, so tests can state odd values ("  16", "abc", a long line) as they are.
struct ForceFileLayout {
    std::string firstLine = "\\*Force file list";
    std::string forceCalValue = "\\@Z scan start: 4096";  // two lines below "\*Force cal. list"
    std::string feedbackValue = "\\Feedback value: 10";   // line below "\Feedback type:"
    std::string piezoSizeValue = "\\Piezo value: 20";     // line below "\Piezo size:"
    std::string yArgValue = "\\Y value: 2";               // line below "\Y arg:"
    std::string attenuation = " 1";                       // after "\Input attenuation mode:"
    std::string pointCountValue;          // line below "\Data type: FORCE"; empty: "\Samps/line: N"
                                          // ("\Samps/line:N" from N = 1000, to fit 16 characters)
    std::vector<std::string> extraLines;  // written after the first line, before the keys
    bool withForceCal = true, withFeedback = true, withPiezoSize = true, withYArg = true,
         withAttenuation = true, withDataType = true;
    std::vector<std::int16_t> retract;  // first sample block
    std::vector<std::int16_t> extend;   // second sample block; same length as retract
    /// Bytes after the header up to the first sample; the header is padded with blanks to
    /// byte 8192. When the header is longer, it is not cut and samples follow it directly.
    bool padHeader = true;
    /// Drop this many bytes from the end of the file (for truncated-file fixtures).
    std::size_t truncateBy = 0;
};

/// The file's bytes. Lines end with CR LF.
std::string ForceFileBytes(const ForceFileLayout& layout);
/// Writes the file; false when it cannot be written.
bool WriteForceFile(const std::string& path, const ForceFileLayout& layout);

/// One recorded channel of a newer-layout file: a "\*Ciao force image list" section and its
/// data block (the extension trace's slots, then the retraction trace's).
struct NewerChannel {
    std::string name = "Deflection";  // the quoted name of its "\@4:Image Data:" line
    /// Value of its "\@4:Z scale:" line; empty: no such line.
    std::string zScale = "V [Sens. DeflSens] (0.0003051758 V/LSB) 2.500000 V";
    std::string springConstant = "0.05";  // empty: no "\Spring Constant:" line
    /// Slots of each trace, filler included; both as long as the layout's slot count. Samples
    /// are cut to the layout's bytes per pixel.
    std::vector<std::int32_t> extend, retract;
    /// Texts written instead of the computed "\Data offset:", "\Data length:",
    /// "\Bytes/pixel:" and "\Samps/line:" values; "-" leaves the line out.
    std::string offsetText, lengthText, bytesText, sampsText;
};

/// A force file of the newer layout: a header of sections padded to headerLength, then each
/// channel's block in turn.
struct NewerForceFileLayout {
    std::string version = "0x09010300";
    int bytesPerPixel = 2;
    int slotCount = 0;                         // A: sample slots per trace
    int validCount = 0;                        // B: valid samples per trace (B <= A)
    std::string deflSens = "V 50.00000 nm/V";  // value of "\@Sens. DeflSens:"; empty: none
    std::string zSens = "V 100.0000 nm/V";     // value of "\@Sens. Zsens:"; empty: none
    /// Value of the ramp line: "\@4:Ramp size Zsweep:" in the force list, or "\@4:Ramp size:"
    /// in each channel section when rampInChannels; empty: no ramp line.
    std::string ramp = "V [Sens. Zsens] (0.0004511699 V/LSB) 10.00000 V";
    bool rampInChannels = false;
    std::string rampName = "Ramp size";   // "Ramp Size" in versions 9.2 and later
    bool withForceList = true;            // the "\*Ciao force list" section
    bool withHeaderEnd = true;            // the "\*File list end" line
    std::size_t headerLength = 40960;     // first byte of the first channel's data
    std::vector<std::string> extraLines;  // written at the end of the first section
    /// Written at the end of the "\*Ciao force list" section (ramp speeds, trigger).
    std::vector<std::string> forceListLines;
    std::vector<NewerChannel> channels;
    std::size_t truncateBy = 0;  // bytes dropped from the end of the file
};

std::string NewerForceFileBytes(const NewerForceFileLayout& layout);
bool WriteNewerForceFile(const std::string& path, const NewerForceFileLayout& layout);

/// A realistic synthetic curve: approach with a contact region, retraction with an adhesion
/// dip and snap-off, and noise, as raw samples. Deterministic for a given seed. Row 1 is the
/// contact end (highest deflection), the last rows the free baseline. Values are clipped to
/// the 16-bit range, as a saturated detector would.
struct SyntheticCurve {
    int points = 512;
    double contactFraction = 0.35;  // share of the trace in contact
    double slope = 120.0;           // deflection per piezo step in contact, in sample units
    double baseline = -0.1;         // free (non-contact) level, as a share of full scale
    double adhesion = 0.25;         // depth of the adhesion dip, as a share of full scale
    double noise = 0.004;           // noise amplitude, as a share of full scale
    unsigned seed = 1;
};
void MakeSyntheticSamples(const SyntheticCurve& c, std::vector<std::int16_t>& retract,
                          std::vector<std::int16_t>& extend);

}  // namespace kaldex

namespace kaldex {

/// A newer-layout file of a synthetic curve (c.points valid samples per trace in `slotCount`
/// slots, at least c.points): a "Z sensor" channel first when zSensorFirst, then the deflection.
/// Extension slots past the valid ones hold filler (the last sample and -1 by turns), as
/// microscopes write them; 4-byte data carries the samples times 65536 with a hard scale
/// 65536 times smaller, so both widths give the same nm.
NewerForceFileLayout SyntheticNewerLayout(const SyntheticCurve& c, int slotCount, int bytesPerPixel,
                                          bool zSensorFirst);

}  // namespace kaldex

namespace kaldex {

/// A curve of a contact model of known modulus, for tests and benchmarks of the fit. Piezo
/// positions run from the surface end (row 1) as the files store them; the approach presses the
/// model's sample with a cantilever of the given spring constant, the retraction follows it in
/// contact and then sticks, the cantilever bent down one to one, until the pull-off force.
struct ModelCurve {
    ContactGeometry geometry;
    double modulusPa = 20e3;
    double springConstant = 0.05;  // N/m
    int points = 512;
    double travelNm = 1000;  // rounded to what the old layout's header can state
    double contactNm = 350;  // piezo position of the contact point
    double baselineNm = 0;   // free deflection at the contact point
    double tilt = 0;         // change of the free deflection per nm of piezo position
    double noiseNm = 0;      // deviation of the deflection noise
    double pullOffNn = 0;
    unsigned seed = 1;
};

/// The deflections (nm) of both traces at positions step x k, k = 1..points.
void MakeModelDeflections(const ModelCurve& c, double step, std::vector<double>& retract,
                          std::vector<double>& extend);
/// An old-layout file of the curve: the Y arg chosen so the deflections fill most of the 16
/// bits, the travel from the Z scan value with a piezo size of 20.
ForceFileLayout ModelForceFileLayout(const ModelCurve& c);
/// A newer-layout file of the curve, one deflection channel of 2 or 4 bytes per sample,
/// its spring constant in the header; the sensitivity is raised from 50 nm/V when the
/// deflections need more than the 10 V of the detector.
NewerForceFileLayout ModelNewerLayout(const ModelCurve& c, int bytesPerPixel);

}  // namespace kaldex
