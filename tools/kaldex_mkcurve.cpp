// kaldex-mkcurve: writes a synthetic force-curve file (or, with --image, a file that is not one)
// for tests, samples and benchmarks.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/contactmodel.h"
#include "core/forcefile_writer.h"
#include "core/forcemap_writer.h"

namespace {

// "MODELS" appears once in the text, and Usage() replaces it with the registry's names.
constexpr const char* kUsageText =
    "usage: kaldex-mkcurve [options] OUTPUT...\n"
    "Writes a synthetic force-curve file: a text header, then from byte 8192 the retraction\n"
    "and the extension samples (16-bit little-endian). Several OUTPUTs get the seeds S, S+1,\n"
    "and so on.\n"
    "\n"
    "Curve shape (sample units are raw 16-bit counts, shares are of full scale 32768):\n"
    "  --points N          samples per trace (default 512; the newer layout's valid\n"
    "                      samples)\n"
    "  --seed S            noise seed (default 1)\n"
    "  --slope X           contact slope, counts per piezo step (default 120)\n"
    "  --adhesion X        depth of the retraction's adhesion dip, share (default 0.25)\n"
    "  --noise X           noise deviation, share (default 0.004)\n"
    "  --contact X         share of the trace in contact (default 0.35)\n"
    "  --baseline X        free deflection level, share (default -0.1)\n"
    "Header values (written as given):\n"
    "  --forcecal V        Z scan value, two lines below \\*Force cal. list (default 4096)\n"
    "  --piezo-size V      piezo size value (default 20)\n"
    "  --yarg V            Y arg value (default 2)\n"
    "  --attenuation V     input attenuation (default 1)\n"
    "  --feedback V        feedback value (default 10)\n"
    "Newer layout (a long header, channels of extension then retraction slots):\n"
    "  --newer             write the newer layout instead of the old one\n"
    "  --slots A           sample slots per trace, at least --points (default --points);\n"
    "                      extension slots past the valid samples hold filler\n"
    "  --bytes 2|4         bytes per sample (default 2)\n"
    "  --zsensor           record a Z sensor channel before the deflection\n"
    "  --spring K          spring constant in N/m (default 0.05)\n"
    "  --deflsens X        deflection sensitivity in nm/V (default 50)\n"
    "  --compact           data right after the header instead of at byte 40960\n"
    "Contact model curve (with --model; the newer layout with --newer and --bytes):\n"
    "  --model M           the approach presses a sample of this model, the retraction\n"
    "                      follows it, then sticks; M one of MODELS\n"
    "  --modulus PA        Young's modulus in Pa (default 20000)\n"
    "  --radius NM         tip radius, paraboloid and sphere (default 20)\n"
    "  --half-angle DEG    half angle, cone and pyramid (default 20)\n"
    "  --poisson NU        Poisson's ratio (default 0.5)\n"
    "  --spring K          spring constant in N/m (default 0.05)\n"
    "  --travel NM         piezo travel of a trace (default 1000)\n"
    "  --contact-point NM  piezo position of the contact point (default --contact x\n"
    "                      --travel)\n"
    "  --noise-nm NM       deviation of the deflection noise (default 0)\n"
    "  --tilt X            baseline tilt, nm of deflection per nm of piezo position\n"
    "                      (default 0)\n"
    "  --baseline-nm NM    free deflection at the contact point (default 0)\n"
    "  --pull-off NN       force at which the retraction lets go (default 0)\n"
    "Force volume (with --model): a grid of model curves and a height image in one file of\n"
    "the newer layout (version 9.2: \"Bytes/pixel: 2\" whatever --bytes says):\n"
    "  --map RxC           R lines of C curves each, curve after curve row by row\n"
    "  --modulus-step PA   the modulus rises by this much from each curve to the next\n"
    "                      (default 0)\n"
    "  --height-step NM    the height image's pixels rise by this much, from 0\n"
    "                      (default 1)\n"
    "  --scan-size NM      the scan's width and height (default 2000)\n"
    "Other:\n"
    "  --image             write a height image file instead, which is not a force curve\n"
    "  --help              show this text\n"
    "  --version           show the program's version\n";

// The model names from their registry.
std::string Usage() {
    std::string text = kUsageText;
    // Six is the length of "MODELS", so only that word is replaced.
    text.replace(text.find("MODELS"), 6, kaldex::ModelNamesText());
    return text;
}

// The whole text must parse: "3.5x" fails on the trailing character, an empty string leaves end at
// text, and an overflow such as "1e999" sets errno to ERANGE.
bool ParseDouble(const char* text, double& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && errno == 0;
}

// Base 10 with an inclusive range check; "0x10" stops at 'x' and so fails.
bool ParseInt(const char* text, long lo, long hi, long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && errno == 0 && out >= lo && out <= hi;
}

// A 64 x 64 height image of rounded grains on a tilted plane; arithmetic only, so the bytes
// are the same everywhere.
std::vector<std::int16_t> MakeImage(unsigned seed) {
    // 64 x 64 = 4096 pixels, written row by row.
    constexpr int kSide = 64;
    // A xorshift generator with shifts 13, 17 and 5. Its one state runs through the grains first
    // and then the per-pixel noise, so a seed always gives the same image.
    std::uint32_t state = 2463534242u ^ seed;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    struct Grain {
        int x, y, r;
    };
    std::vector<Grain> grains;
    // 14 grains, each centred somewhere in 0..63 on both axes, with radius 4..10.
    for (int g = 0; g < 14; ++g)
        grains.push_back({static_cast<int>(next() % kSide), static_cast<int>(next() % kSide),
                          4 + static_cast<int>(next() % 7)});
    std::vector<std::int16_t> pixels;
    pixels.reserve(kSide * kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // The plane starts at -12000 at (0,0) and rises 40 per column and 25 per row: at
            // (63,63) it is -12000 + 2520 + 1575 = -7905.
            long h = -12000 + 40L * x + 25L * y;
            for (const Grain& g : grains) {
                const long d2 = long(x - g.x) * (x - g.x) + long(y - g.y) * (y - g.y);
                const long r2 = long(g.r) * g.r;
                // A grain adds 9000 at its centre, falling to 0 at its rim. With r = 5 (r2 = 25)
                // and d2 = 9, it adds 16 * 9000 / 25 = 5760 in integer division.
                if (d2 < r2) h += (r2 - d2) * 9000 / r2;
            }
            // Noise spread evenly over -200..200.
            h += static_cast<long>(next() % 401) - 200;
            pixels.push_back(static_cast<std::int16_t>(h));
        }
    }
    return pixels;
}

// The model curve's number an option sets, if it is one of them.
std::optional<double*> ModelNumber(kaldex::ModelCurve& m, std::string_view option) {
    // Pairs each option with the ModelCurve field it sets, so the caller parses straight into that
    // field.
    const std::pair<std::string_view, double*> numbers[] = {
        {"--modulus", &m.modulusPa},
        {"--radius", &m.geometry.radiusNm},
        {"--half-angle", &m.geometry.halfAngleDeg},
        {"--poisson", &m.geometry.poisson},
        {"--travel", &m.travelNm},
        {"--contact-point", &m.contactNm},
        {"--noise-nm", &m.noiseNm},
        {"--tilt", &m.tilt},
        {"--baseline-nm", &m.baselineNm},
        {"--pull-off", &m.pullOffNn},
    };
    for (const auto& [name, number] : numbers)
        if (option == name) return number;
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    kaldex::SyntheticCurve curve;
    kaldex::ModelCurve model;
    bool modelled = false, contactGiven = false;
    kaldex::ForceFileLayout layout;
    bool image = false;
    bool newer = false, zSensor = false, compact = false;
    // slots 0 means not given, and the writer then uses --points; width is bytes per sample.
    long slots = 0, width = 2;
    // The spring constant is kept as text too, to go into a synthetic header as written; an empty
    // deflSens means --deflsens was not given.
    std::string spring = "0.05", deflSens;
    std::vector<std::string> outputs;
    long mapRows = 0, mapColumns = 0;
    double modulusStep = 0, heightStep = 1, scanSize = 2000;

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--version") {
            std::printf("kaldex-mkcurve %s\n", KALDEX_VERSION);
            return 0;
        }
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage().c_str(), stdout);
            return 0;
        }
        // These four options take no value; each sets its own flag.
        if (arg == "--image" || arg == "--newer" || arg == "--zsensor" || arg == "--compact") {
            (arg == "--image"     ? image
             : arg == "--newer"   ? newer
             : arg == "--zsensor" ? zSensor
                                  : compact) = true;
            continue;
        }
        // Any other "--" option takes the next argument as its value, even one still to be found
        // unknown, so from here on argv[i - 1] names the option.
        if (arg.starts_with("--")) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "kaldex-mkcurve: %s needs a value\n", argv[i]);
                return 2;
            }
            const char* value = argv[++i];
            bool ok = true;
            long n = 0;
            if (arg == "--points") {
                ok = ParseInt(value, 1, 65536, n);
                curve.points = static_cast<int>(n);
            } else if (arg == "--slots") {
                ok = ParseInt(value, 1, 65536, slots);
            } else if (arg == "--bytes") {
                ok = ParseInt(value, 2, 4, width) && width != 3;
            } else if (arg == "--spring") {
                // Parsed into the model for model curves, and also kept as text for the synthetic
                // newer layout's channels.
                ok = ParseDouble(value, model.springConstant);
                spring = value;
            } else if (arg == "--deflsens") {
                double k = 0;
                // Parsed only to check the number; the text is what gets written.
                ok = ParseDouble(value, k);
                deflSens = value;
            } else if (arg == "--model") {
                const auto m = kaldex::ModelNamed(value);
                ok = m.has_value();
                if (m) model.geometry.model = *m;
                // Set even when the name is unknown, but that case has already failed through ok.
                modelled = true;
            } else if (const auto number = ModelNumber(model, arg)) {
                // Only the baseline may lie either side of zero.
                ok = ParseDouble(value, **number) &&
                     (**number >= 0 || arg == "--tilt" || arg == "--baseline-nm");
                // Marks an explicit contact point, so the default set after parsing does not
                // overwrite it.
                contactGiven = contactGiven || arg == "--contact-point";
            } else if (arg == "--map") {
                const std::string_view v = value;
                const std::size_t x = v.find('x');
                // Split at the first 'x': "3x4" gives 3 rows of 4 curves. "3x" fails because an
                // empty string does not parse. Each side must lie in 1..1048576.
                ok = x != std::string_view::npos &&
                     ParseInt(std::string(v.substr(0, x)).c_str(), 1, 1 << 20, mapRows) &&
                     ParseInt(std::string(v.substr(x + 1)).c_str(), 1, 1 << 20, mapColumns);
            } else if (arg == "--modulus-step" || arg == "--height-step" || arg == "--scan-size") {
                double& to = arg == "--modulus-step"  ? modulusStep
                             : arg == "--height-step" ? heightStep
                                                      : scanSize;
                // The height step may be negative; the modulus step and the scan size may not.
                ok = ParseDouble(value, to) && (arg == "--height-step" || to >= 0);
            } else if (arg == "--seed") {
                // The range is that of a 32-bit unsigned seed.
                ok = ParseInt(value, 0, 4294967295L, n);
                curve.seed = static_cast<unsigned>(n);
            } else if (arg == "--slope") {
                ok = ParseDouble(value, curve.slope);
            } else if (arg == "--adhesion") {
                ok = ParseDouble(value, curve.adhesion);
            } else if (arg == "--noise") {
                ok = ParseDouble(value, curve.noise);
            } else if (arg == "--contact") {
                ok = ParseDouble(value, curve.contactFraction) && curve.contactFraction >= 0 &&
                     curve.contactFraction <= 1;
            } else if (arg == "--baseline") {
                ok = ParseDouble(value, curve.baseline);
            } else if (arg == "--forcecal") {
                // Header values are not parsed or checked, so ok stays true; each is stored with
                // the prefix of its header line.
                layout.forceCalValue = std::string("\\@Z scan start: ") + value;
            } else if (arg == "--piezo-size") {
                layout.piezoSizeValue = std::string("\\Piezo value: ") + value;
            } else if (arg == "--yarg") {
                layout.yArgValue = std::string("\\Y value: ") + value;
            } else if (arg == "--attenuation") {
                layout.attenuation = std::string(" ") + value;
            } else if (arg == "--feedback") {
                layout.feedbackValue = std::string("\\Feedback value: ") + value;
            } else {
                std::fprintf(stderr, "kaldex-mkcurve: unknown option %s\n%s", argv[i - 1],
                             Usage().c_str());
                return 2;
            }
            if (!ok) {
                std::fprintf(stderr, "kaldex-mkcurve: bad value for %s: %s\n", argv[i - 1], value);
                return 2;
            }
            continue;
        }
        outputs.emplace_back(arg);
    }
    if (outputs.empty()) {
        std::fputs(Usage().c_str(), stderr);
        return 2;
    }
    if (!newer && curve.points > 32767) {
        std::fputs("kaldex-mkcurve: the old layout holds at most 32767 points\n", stderr);
        return 2;
    }
    // slots 0 stands for the default, equal to --points, so it always passes.
    if (newer && slots != 0 && slots < curve.points) {
        std::fputs("kaldex-mkcurve: --slots must be at least --points\n", stderr);
        return 2;
    }

    if (mapRows > 0 && !modelled) {
        std::fputs("kaldex-mkcurve: --map goes with --model\n", stderr);
        return 2;
    }
    if (modelled) {
        if (zSensor || slots != 0 || image || !deflSens.empty()) {
            std::fputs(
                "kaldex-mkcurve: --zsensor, --slots, --deflsens and --image do not go with "
                "--model\n",
                stderr);
            return 2;
        }
        // Checked after parsing, so the option order does not matter.
        if (model.geometry.poisson >= 1 || model.travelNm <= 0 || model.springConstant <= 0) {
            std::fputs("kaldex-mkcurve: --poisson must be below 1, --travel and --spring above 0\n",
                       stderr);
            return 2;
        }
        model.points = curve.points;
        // Without --contact-point the defaults give 0.35 x 1000 = 350 nm.
        if (!contactGiven) model.contactNm = curve.contactFraction * model.travelNm;
    }

    // Output k gets seed S + k; the unsigned sum wraps past 4294967295.
    const unsigned firstSeed = curve.seed;
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        curve.seed = firstSeed + static_cast<unsigned>(k);
        if (modelled && mapRows > 0) {
            model.seed = curve.seed;
            const std::int64_t curves = std::int64_t{mapRows} * mapColumns;
            std::vector<double> moduli, heights;
            for (std::int64_t c = 0; c < curves; ++c) {
                // Curve c in grid order gets base + c x step. In a 2x3 map with base 20000 and
                // step 1000, curve 4 (row 1, column 1) gets 24000 Pa.
                moduli.push_back(model.modulusPa + modulusStep * static_cast<double>(c));
                heights.push_back(heightStep * static_cast<double>(c));
            }
            kaldex::ForceMapLayout l = kaldex::ModelForceMapLayout(
                model, mapRows, mapColumns, static_cast<int>(width), moduli, heights);
            char size[40];
            // With the default of 2000 this writes "2000 nm".
            std::snprintf(size, sizeof size, "%.10g nm", scanSize);
            l.scanSize = size;
            if (!kaldex::WriteForceMap(outputs[k], l)) {
                std::fprintf(stderr, "kaldex-mkcurve: cannot write %s\n", outputs[k].c_str());
                // A write failure exits with 1; option errors exit with 2.
                return 1;
            }
            continue;
        }
        if (modelled) {
            model.seed = curve.seed;
            const bool written =
                newer ? [&] {
                    kaldex::NewerForceFileLayout l = kaldex::ModelNewerLayout(model, static_cast<int>(width));
                    // A header length of 0 puts the data right after the header instead of at the
                    // fixed offset.
                    if (compact) l.headerLength = 0;
                    return kaldex::WriteNewerForceFile(outputs[k], l);
                }()
                      : kaldex::WriteForceFile(outputs[k], kaldex::ModelForceFileLayout(model));
            if (!written) {
                std::fprintf(stderr, "kaldex-mkcurve: cannot write %s\n", outputs[k].c_str());
                return 1;
            }
            continue;
        }
        if (newer && !image) {
            kaldex::NewerForceFileLayout l = kaldex::SyntheticNewerLayout(
                curve, static_cast<int>(slots), static_cast<int>(width), zSensor);
            // Every channel gets the --spring text exactly as given.
            for (auto& c : l.channels) c.springConstant = spring;
            // The deflection sensitivity line is changed only when --deflsens was given.
            if (!deflSens.empty()) l.deflSens = "V " + deflSens + " nm/V";
            if (compact) l.headerLength = 0;
            l.extraLines = {"\\Description: synthetic force curve, seed " +
                            std::to_string(curve.seed)};
            if (!kaldex::WriteNewerForceFile(outputs[k], l)) {
                std::fprintf(stderr, "kaldex-mkcurve: cannot write %s\n", outputs[k].c_str());
                return 1;
            }
            continue;
        }
        // layout lives across outputs, but every field set here is set again on each pass, so each
        // output gets the same header.
        if (image) {
            layout.firstLine = "\\*File list";
            layout.extraLines = {"\\*Image list",        "\\Description: height image",
                                 "\\Samps/line: 64",     "\\Number of lines: 64",
                                 "\\Scan size: 2000 nm", "\\Data type: HEIGHT",
                                 "\\*File list end"};
            // These header lines would describe a force curve; turning them off leaves a file the
            // readers do not take as one.
            layout.withForceCal = layout.withFeedback = layout.withPiezoSize = layout.withYArg =
                layout.withAttenuation = layout.withDataType = false;
            // The image's pixels are written in the retraction samples' place.
            layout.retract = MakeImage(curve.seed);
        } else {
            layout.extraLines = {"\\Description: synthetic force curve, seed " +
                                 std::to_string(curve.seed)};
            // Fills both traces from this output's seed, so each output gets its own noise.
            kaldex::MakeSyntheticSamples(curve, layout.retract, layout.extend);
        }
        if (!kaldex::WriteForceFile(outputs[k], layout)) {
            std::fprintf(stderr, "kaldex-mkcurve: cannot write %s\n", outputs[k].c_str());
            return 1;
        }
    }
    return 0;
}
