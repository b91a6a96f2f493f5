// Writes force-curve files in the layout the reader takes: fixtures, samples and the
// kaldex-mkcurve tool use it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kaldex {

/// Header values of a synthetic force-curve file. Each value is written as the text of its
/// line, so tests can state odd values ("  16", "abc", a long line) as they are.
struct ForceFileLayout {
    std::string firstLine = "\\*Force file list";
    std::string forceCalValue = "\\@Z scan start: 4096";  // two lines below "\*Force cal. list"
    std::string feedbackValue = "\\Feedback value: 10";   // line below "\Feedback type:"
    std::string piezoSizeValue = "\\Piezo value: 20";     // line below "\Piezo size:"
    std::string yArgValue = "\\Y value: 2";               // line below "\Y arg:"
    std::string attenuation = " 1";                        // after "\Input attenuation mode:"
    std::string pointCountValue;  // line below "\Data type: FORCE"; empty: "\Samps/line: N"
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
