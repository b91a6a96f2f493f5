// What the reader takes of a file's calibration: the spring constant, the deflection
// sensitivity its deflections are at, the ramp's size and speeds and the trigger threshold,
// each marked as the file's or unknown; and fits that take it from the curve.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/contact.h"
#include "core/forcefile.h"
#include "core/forcefile_writer.h"
#include "newer_files.h"

using namespace kaldex;

namespace {

constexpr CalibrationSource kFile = CalibrationSource::File;
constexpr CalibrationSource kNone = CalibrationSource::None;

void ExpectValue(const Calibrated& c, CalibrationSource source, double value, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(c.source, source);
    if (source == kNone)
        EXPECT_EQ(c.value, 0);
    else
        EXPECT_NEAR(c.value, value, 1e-9 * value);
}

// Eight samples a trace; the first of each 16384, the rest 0.
ForceFileLayout OldFile(std::string yArg, std::string attenuation, std::string feedback) {
    ForceFileLayout l;
    l.yArgValue = "\\Y value: " + yArg;
    l.attenuation = std::move(attenuation);
    l.feedbackValue = "\\Feedback value: " + feedback;
    l.retract.assign(8, 0);
    l.extend.assign(8, 0);
    l.retract[0] = l.extend[0] = 16384;
    return l;
}

}  // namespace

// Old layout: the sensitivity is Y arg x attenuation / feedback value, the factor by which a
// sample's detector voltage (s x 20 V / 65536) becomes nm; the travel is the ramp size. The old
// layout records no spring constant, ramp speed or trigger.
TEST(ForceFileCalibration, OldLayoutSensitivityAndRampSize) {
    struct Case {
        const char* y;
        const char* attenuation;
        const char* feedback;
        bool overlay;  // the overlay keeps two characters of the attenuation
        CalibrationSource source;
        double nmPerV;  // by hand
    };
    const Case cases[] = {
        {"2", " 1", "10", false, kFile, 2.0 * 1 / 10},
        {"10", " 16", "2.5", false, kFile, 10.0 * 16 / 2.5},
        {"10", " 16", "2.5", true, kFile, 10.0 * 1 / 2.5},  // " 1" of " 16"
        {"  7.5 nm", " 3", "0.5", false, kFile, 7.5 * 3 / 0.5},
        {"-2", " 1", "10", false, kNone, 0},  // no detector has it: unknown
        {"0", " 1", "10", false, kNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.y) + " x" + c.attenuation + " / " + c.feedback +
                     (c.overlay ? " (overlay)" : ""));
        ForceFileLayout l = OldFile(c.y, c.attenuation, c.feedback);
        l.forceCalValue = "\\@Z scan start: 4096";
        l.piezoSizeValue = "\\Piezo value: 20";
        const ReadOptions o = c.overlay ? OverlayReadOptions(true, false) : FullCurveReadOptions();
        const ReadResult r = ParseForceFile(ForceFileBytes(l), "old.001", o);
        ASSERT_EQ(r.status, ReadStatus::Read) << r.error.Describe();
        const Calibration& cal = r.curve.calibration;
        ExpectValue(cal.deflectionSensitivityNmPerV, c.source, c.nmPerV, "sensitivity");
        // 16384 x 20 V / 65536 = 5 V at the detector: the deflection is 5 V at the sensitivity.
        if (c.source == kFile) {
            EXPECT_FLOAT_EQ(r.curve.retract[0], 5 * c.nmPerV);
        }
        // 4096 / (65536 / (20 x 440)) = 550 nm.
        ExpectValue(cal.rampSizeNm, kFile, 550, "ramp size");
        ExpectValue(cal.springConstant, kNone, 0, "spring constant");
        ExpectValue(cal.rampVelocityNmPerS, kNone, 0, "approach speed");
        ExpectValue(cal.retractVelocityNmPerS, kNone, 0, "retraction speed");
        ExpectValue(cal.triggerThresholdV, kNone, 0, "trigger (V)");
        ExpectValue(cal.triggerThresholdNm, kNone, 0, "trigger (nm)");
        EXPECT_FALSE(cal.triggerRelative);
    }
}

// Newer layout: the sensitivity is the soft scale the deflection channel names (DeflSens unless
// it names another), the ramp size and speeds scale by the ramp's soft scale, the trigger
// threshold by its own. Values the force list lacks or spells wrongly are unknown; the file
// still reads, as they do not scale the samples.
TEST(ForceFileCalibration, NewerLayoutFromTheForceList) {
    struct Case {
        const char* name;
        std::vector<std::string> forceList;
        const char* zScale;  // of the deflection channel
        const char* springConstant;
        double nmPerV;
        CalibrationSource speeds;
        double forward, reverse;  // nm/s, by hand
        CalibrationSource trigger;
        double triggerV, triggerNm;
        bool relative;
    };
    const std::string trig =
        "\\@4:Trig threshold Deflection: V [Sens. DeflSens] (0.0003051758 V/LSB) ";
    const Case cases[] = {
        // Ramp: 10 V x 100 nm/V; speeds in V/s x 100 nm/V; trigger 0.4 V x 50 nm/V.
        {"version 6 and 9.1 spellings",
         {"\\Forward vel.: 76.5831", "\\Reverse vel.: 70", "\\Trigger mode: Relative",
          trig + "0.4000000 V"},
         "V [Sens. DeflSens] (0.0003051758 V/LSB) 2.500000 V",
         "0.0421",
         50,
         kFile,
         7658.31,
         7000,
         kFile,
         0.4,
         20,
         true},
        {"version 9.2 spelling, an absolute trigger",
         {"\\Forward vel.: 1.5", "\\Reverse vel.: 3",
          "\\@4:Trig Threshold Deflection: V [Sens. DeflSens] (0.000375 V/LSB) 1.200000 V",
          "\\Trigger mode: Absolute"},
         "V [Sens. DeflSens] (0.0003051758 V/LSB) 2.500000 V",
         "0.1332",
         50,
         kFile,
         150,
         300,
         kFile,
         1.2,
         60,
         false},
        // The channel scales by another soft scale: its deflections and sensitivity are at it.
        {"a channel at its own soft scale",
         {"\\@Sens. Other: V 20.00000 nm/V"},
         "V [Sens. Other] (0.0003051758 V/LSB) 2.500000 V",
         "0.05",
         20,
         kNone,
         0,
         0,
         kNone,
         0,
         0,
         false},
        {"values that are no numbers",
         {"\\Forward vel.: fast", "\\Reverse vel.: -3", trig + "abc V"},
         "V [Sens. DeflSens] (0.0003051758 V/LSB) 2.500000 V",
         "",
         50,
         kNone,
         0,
         0,
         kNone,
         0,
         0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewerForceFileLayout l;
        l.slotCount = l.validCount = 8;
        NewerChannel ch;
        ch.extend.assign(8, 0);
        ch.retract.assign(8, 0);
        ch.extend[0] = 1000;
        ch.zScale = c.zScale;
        ch.springConstant = c.springConstant;
        l.channels = {ch};
        l.forceListLines = c.forceList;
        const ReadResult r =
            ParseForceFile(NewerForceFileBytes(l), "new.000", FullCurveReadOptions());
        ASSERT_EQ(r.status, ReadStatus::Read) << r.error.Describe();
        const Calibration& cal = r.curve.calibration;
        ExpectValue(cal.deflectionSensitivityNmPerV, kFile, c.nmPerV, "sensitivity");
        // The deflection is the sample's volts at that sensitivity.
        EXPECT_FLOAT_EQ(r.curve.extend[0], static_cast<float>(1000 * 0.0003051758 * c.nmPerV));
        ExpectValue(cal.springConstant, *c.springConstant ? kFile : kNone,
                    *c.springConstant ? std::stod(c.springConstant) : 0, "spring constant");
        ExpectValue(cal.rampSizeNm, kFile, 1000, "ramp size");
        ExpectValue(cal.rampVelocityNmPerS, c.speeds, c.forward, "approach speed");
        ExpectValue(cal.retractVelocityNmPerS, c.speeds, c.reverse, "retraction speed");
        ExpectValue(cal.triggerThresholdV, c.trigger, c.triggerV, "trigger (V)");
        ExpectValue(cal.triggerThresholdNm, c.trigger, c.triggerNm, "trigger (nm)");
        EXPECT_EQ(cal.triggerRelative, c.relative);
    }
}

// Files written by microscopes: what their headers state, and, as a check on the scaling, the
// approach's deepest deflection above its free baseline is the relative trigger threshold.
TEST(ForceFileCalibration, RealNewerFiles) {
    const std::filesystem::path dir = NewerFilesDir();
    if (dir.empty()) GTEST_SKIP() << "no real files of the newer layout here";
    struct Case {
        const char* file;
        double nmPerV, spring, zSens, rampV, forwardVPerS, triggerV;
    };
    const Case cases[] = {
        {"kontrkulka00000.000", 55.97616, 0.0337988, 54.65, 54.89478, 76.5831, 0.4228492},
        {"cr00028.000", 14.50635, 0.37583, 103.5, 9.661836, 9.67732, 1.834217},
        {"20200904_Egel4-Z1.0_00025.spm", 27.39, 0.1332, 13.203, 227.2211, 462.282, 1.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::filesystem::path path = dir / c.file;
        if (!std::filesystem::exists(path)) continue;
        const ReadResult r = ReadForceFile(path.string(), FullCurveReadOptions());
        ASSERT_EQ(r.status, ReadStatus::Read) << r.error.Describe();
        const Calibration& cal = r.curve.calibration;
        ExpectValue(cal.deflectionSensitivityNmPerV, kFile, c.nmPerV, "sensitivity");
        ExpectValue(cal.springConstant, kFile, c.spring, "spring constant");
        ExpectValue(cal.rampSizeNm, kFile, c.rampV * c.zSens, "ramp size");
        ExpectValue(cal.rampVelocityNmPerS, kFile, c.forwardVPerS * c.zSens, "approach speed");
        ExpectValue(cal.retractVelocityNmPerS, kFile, c.forwardVPerS * c.zSens, "retract speed");
        ExpectValue(cal.triggerThresholdV, kFile, c.triggerV, "trigger (V)");
        ExpectValue(cal.triggerThresholdNm, kFile, c.triggerV * c.nmPerV, "trigger (nm)");
        EXPECT_TRUE(cal.triggerRelative);

        std::vector<float> far(r.curve.extend.end() - r.curve.extend.size() / 4,
                               r.curve.extend.end());
        std::nth_element(far.begin(), far.begin() + far.size() / 2, far.end());
        const double rise =
            *std::max_element(r.curve.extend.begin(), r.curve.extend.end()) - far[far.size() / 2];
        EXPECT_NEAR(rise, cal.triggerThresholdNm.value, 0.1 * cal.triggerThresholdNm.value);
    }
}

// The fit takes the sensitivity from the curve: a sensitivity given is applied over the one
// the curve's deflections are at, whichever layout recorded it.
TEST(ForceFileCalibration, FitRescalesFromTheCurvesOwnSensitivity) {
    ModelCurve m;
    m.geometry.model = ContactModel::Paraboloid;
    m.geometry.radiusNm = 20;
    m.modulusPa = 1e6;
    m.springConstant = 0.1;
    m.travelNm = 600;
    m.contactNm = 250;
    m.baselineNm = -5;
    const std::string files[] = {ForceFileBytes(ModelForceFileLayout(m)),
                                 NewerForceFileBytes(ModelNewerLayout(m, 4))};
    for (const std::string& bytes : files) {
        ReadOptions o;
        o.maxSamples = 32767;
        const ReadResult r = ParseForceFile(bytes, "model.000", o);
        ASSERT_EQ(r.status, ReadStatus::Read) << r.error.Describe();
        const double own = r.curve.calibration.deflectionSensitivityNmPerV.value;
        SCOPED_TRACE(own);
        ASSERT_GT(own, 0);
        FitSettings s;
        s.geometry = m.geometry;
        s.springConstant = 0.1;
        const FitResult at = FitCurve(r.curve, s);
        ASSERT_EQ(at.status, FitStatus::Ok);
        EXPECT_EQ(at.sensitivitySource, kFile);
        EXPECT_DOUBLE_EQ(*at.sensitivityNmPerV, own);
        EXPECT_NEAR(*at.youngsModulusPa / m.modulusPa, 1, 0.03);
        // Given 1.25 times the file's: every deflection 1.25 times as large.
        s.sensitivityNmPerV = 1.25 * own;
        const FitResult given = FitCurve(r.curve, s);
        ASSERT_EQ(given.status, FitStatus::Ok);
        EXPECT_EQ(given.sensitivitySource, CalibrationSource::Given);
        EXPECT_DOUBLE_EQ(DeflectionScale(r.curve, given), 1.25);
        ForceCurve scaled = r.curve;
        for (auto* t : {&scaled.extend, &scaled.retract})
            for (float& d : *t) d *= 1.25f;
        s.sensitivityNmPerV = 0;
        const FitResult byHand = FitCurve(scaled, s);
        ASSERT_EQ(byHand.status, FitStatus::Ok);
        EXPECT_NEAR(*given.youngsModulusPa / *byHand.youngsModulusPa, 1, 1e-3);
        EXPECT_NEAR(*given.contactPointNm, *byHand.contactPointNm, 0.5);
    }
}
