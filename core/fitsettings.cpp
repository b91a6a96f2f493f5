/*
 * Holds one table of fit settings, each entry giving a setting's kind, option, remembered key,
 * output column, dialog control, range, help, and the get and set functions that carry its value
 * to and from FitSettings as a double. Table() copies it once, filling in the model's choices,
 * range and help and the radius's and half angle's help from the models' registry; every lookup
 * goes through Table(). Lookups index the table by FitSettingId, so entries must stay in that
 * order. ParseSetting and SettingText turn text into values and back; SettingHelp and
 * FitOptionsHelp word the help.
 */
#include "core/fitsettings.h"

#include <array>
#include <charconv>
#include <cmath>
#include <vector>

#include "core/contactmodel.h"
#include "core/numtext.h"

namespace kaldex {

namespace {

// The names are the texts ParseSetting accepts and SettingText writes; the order gives each its
// FitTrace value through Nth.
constexpr SettingChoice kTraceChoices[] = {
    {"extension", "Extension (approach)"},
    {"retraction", "Retraction"},
};
constexpr SettingChoice kContactChoices[] = {
    {"fit", "Fitted (free parameter)"},
    {"threshold", "Threshold (leaves the baseline)"},
};

// Choices are listed in their enum's order, so a choice's index is its enum value.
template <typename E>
E Nth(double index) {
    // Values travel as doubles because every entry's get and set use double, whatever the
    // setting's kind.
    return static_cast<E>(static_cast<int>(index));
}

// Decides the radius entry's applies, and its negation the half angle's, so for any model just one
// of the two applies.
bool UsesRadius(const FitSettings& s) {
    return s.geometry.UsesRadius();
}

// Both spring constants are the one quantity, shown in one box of the dialog.
constexpr FitSettingDef SpringConstantNumber(FitSettingDef def) {
    // Only the shared fields are set here; the caller's id, option, key, control, caption, help,
    // get and set are kept. Both entries thus take the same range, and both show 0 as "each
    // file's".
    def.kind = SettingKind::Number;
    def.name = "spring constant";
    def.valueName = "K";
    def.column = "spring_constant_n_per_m";
    def.unit = "N/m";
    def.suffix = " N/m";
    def.range = kSpringConstantRange;
    def.offText = "each file's";
    def.decimals = 4;
    return def;
}

// Fields an entry does not name keep FitSettingDef's defaults. For a Number with an offText, 0 is
// accepted and means that text (each file's value, no limit, or 5 x baseline noise). The model's
// entry gets its choices, range and help only in Table().
constexpr std::array<FitSettingDef, kFitSettingCount> kSettings = {{
    {.id = FitSettingId::Model,
     .kind = SettingKind::Choice,
     .name = "model",
     .option = "--model",
     .valueName = "M",
     .key = "model",
     .column = "model",
     // The choices, their range and the help come from the models' registry (Table()), as do
     // the radius's and the half angle's help.
     .control = "cboModel",
     .caption = "&Model:",
     .get = [](const FitSettings& s) { return double(s.geometry.model); },
     .set = [](FitSettings& s, double v) { s.geometry.model = Nth<ContactModel>(v); }},
    {.id = FitSettingId::Radius,
     .kind = SettingKind::Number,
     .name = "tip radius",
     .option = "--radius",
     .valueName = "NM",
     .key = "radius_nm",
     .column = "radius_nm",
     .unit = "nm",
     .suffix = " nm",
     .range = {0.1, 100000},  // a sharp tip to a large colloidal probe
     .defaultValue = 20,
     .decimals = 1,
     .control = "txtRadius",
     .caption = "Tip &radius:",
     .get = [](const FitSettings& s) { return s.geometry.radiusNm; },
     .set = [](FitSettings& s, double v) { s.geometry.radiusNm = v; },
     .applies = UsesRadius},
    {.id = FitSettingId::HalfAngle,
     .kind = SettingKind::Number,
     .name = "half angle",
     .option = "--half-angle",
     .valueName = "DEG",
     .key = "half_angle_deg",
     .column = "half_angle_deg",
     .unit = "degrees",
     .suffix = "\u00b0",
     .range = {0.1, 89.9},
     .defaultValue = 20,
     .decimals = 1,
     .control = "txtHalfAngle",
     .caption = "&Half angle:",
     .get = [](const FitSettings& s) { return s.geometry.halfAngleDeg; },
     .set = [](FitSettings& s, double v) { s.geometry.halfAngleDeg = v; },
     .applies = [](const FitSettings& s) { return !UsesRadius(s); }},
    {.id = FitSettingId::Poisson,
     .kind = SettingKind::Number,
     .name = "Poisson's ratio",
     .option = "--poisson",
     .valueName = "NU",
     .key = "poisson",
     .column = "poisson",
     .range = {0, 0.5},
     .defaultValue = 0.5,
     .decimals = 3,
     .control = "txtPoisson",
     .caption = "&Poisson's ratio:",
     .help = "the sample's Poisson's ratio",
     .get = [](const FitSettings& s) { return s.geometry.poisson; },
     .set = [](FitSettings& s, double v) { s.geometry.poisson = v; }},
    SpringConstantNumber(
        {.id = FitSettingId::DefaultSpringConstant,
         .option = "--default-spring-constant",
         .key = "default_spring_constant",
         .control = "txtSpringConstant",
         .caption = "&Spring constant:",
         .help = "cantilever spring constant of the files that record none; the others keep "
                 "their own",
         .get = [](const FitSettings& s) { return s.defaultSpringConstant; },
         .set = [](FitSettings& s, double v) { s.defaultSpringConstant = v; }}),
    // Not remembered: a constant put over every file's own holds for one fit only.
    SpringConstantNumber({.id = FitSettingId::SpringConstant,
                          .option = "--spring-constant",
                          .control = "chkSpringForAll",
                          .caption = "Use it for e&very file, over the file's own",
                          .help = "cantilever spring constant for every file, over its own",
                          .get = [](const FitSettings& s) { return s.springConstant; },
                          .set = [](FitSettings& s, double v) { s.springConstant = v; }}),
    {.id = FitSettingId::Sensitivity,
     .kind = SettingKind::Number,
     .name = "deflection sensitivity",
     .option = "--sensitivity",
     .valueName = "NM_PER_V",
     .key = "sensitivity_nm_per_v",
     .column = "sensitivity_nm_per_v",
     .unit = "nm/V",
     .suffix = " nm/V",
     .range = kSensitivityRange,
     .offText = "each file's",
     .decimals = 3,
     .control = "txtSensitivity",
     .caption = "&Deflection sensitivity:",
     .help = "deflection sensitivity the deflections are scaled to",
     .get = [](const FitSettings& s) { return s.sensitivityNmPerV; },
     .set = [](FitSettings& s, double v) { s.sensitivityNmPerV = v; }},
    // What the reference gives is the sensitivity, remembered and written as that setting.
    {.id = FitSettingId::SensitivityReference,
     .kind = SettingKind::File,
     .name = "sensitivity reference",
     .option = "--sensitivity-reference",
     .valueName = "FILE",
     .control = "cmdSensitivityReference",
     .caption = "R&eference Curve...",
     .help = "the deflection sensitivity from the contact slope of FILE, a curve taken on a "
             "hard surface with the same cantilever"},
    {.id = FitSettingId::Trace,
     .kind = SettingKind::Choice,
     .name = "trace",
     .option = "--trace",
     .valueName = "T",
     .key = "trace",
     .column = "trace",
     .range = {0, 1},
     .choices = kTraceChoices,
     .control = "cboTrace",
     .caption = "&Trace:",
     .help = "the trace fitted: extension (the approach) or retraction",
     .get = [](const FitSettings& s) { return double(s.trace); },
     .set = [](FitSettings& s, double v) { s.trace = Nth<FitTrace>(v); }},
    {.id = FitSettingId::Contact,
     .kind = SettingKind::Choice,
     .name = "contact point method",
     .option = "--contact",
     .valueName = "C",
     .key = "contact",
     .column = "contact_method",
     .range = {0, 1},
     .choices = kContactChoices,
     .control = "cboContact",
     .caption = "&Contact point:",
     .help = "the contact point: fit (a free parameter of the fit) or threshold (where the "
             "deflection leaves the baseline)",
     .get = [](const FitSettings& s) { return double(s.contact); },
     .set = [](FitSettings& s, double v) { s.contact = Nth<ContactPointMethod>(v); }},
    {.id = FitSettingId::Threshold,
     .kind = SettingKind::Number,
     .name = "threshold",
     .option = "--threshold",
     .valueName = "NM",
     .key = "threshold_nm",
     .column = "threshold_nm",
     .unit = "nm",
     .suffix = " nm",
     .range = {0.01, 10000},
     .offText = "5 x baseline noise",
     .decimals = 2,
     .control = "txtThreshold",
     .caption = "Thresh&old:",
     .help = "for the threshold contact point: how far the deflection leaves the baseline",
     .get = [](const FitSettings& s) { return s.thresholdNm; },
     .set = [](FitSettings& s, double v) { s.thresholdNm = v; },
     .applies = [](const FitSettings& s) { return s.contact == ContactPointMethod::Threshold; }},
    {.id = FitSettingId::Tilt,
     .kind = SettingKind::Flag,
     .name = "baseline tilt",
     .option = "--no-tilt",
     .key = "tilt",
     .column = "tilt",
     .range = {0, 1},
     .defaultValue = 1,
     .control = "chkTilt",
     .caption = "Fit the baseline's t&ilt",
     .help = "fit the baseline's offset only (default: offset and tilt)",
     .get = [](const FitSettings& s) { return s.tilt ? 1.0 : 0.0; },
     .set = [](FitSettings& s, double v) { s.tilt = v != 0; }},
    {.id = FitSettingId::MaxIndentation,
     .kind = SettingKind::Number,
     .name = "indentation limit",
     .option = "--max-indentation",
     .valueName = "NM",
     .key = "max_indentation_nm",
     .column = "max_indentation_limit_nm",
     .unit = "nm",
     .suffix = " nm",
     .range = {0.1, 100000},
     .offText = "no limit",
     .decimals = 1,
     .control = "txtMaxIndentation",
     .caption = "Max &indentation:",
     .help = "fit only up to this indentation",
     .get = [](const FitSettings& s) { return s.maxIndentationNm; },
     .set = [](FitSettings& s, double v) { s.maxIndentationNm = v; }},
    {.id = FitSettingId::MaxForce,
     .kind = SettingKind::Number,
     .name = "force limit",
     .option = "--max-force",
     .valueName = "NN",
     .key = "max_force_nn",
     .column = "max_force_limit_nn",
     .unit = "nN",
     .suffix = " nN",
     .range = {0.001, 1000000},
     .offText = "no limit",
     .decimals = 3,
     .control = "txtMaxForce",
     .caption = "Max &force:",
     .help = "fit only up to this force",
     .get = [](const FitSettings& s) { return s.maxForceNn; },
     .set = [](FitSettings& s, double v) { s.maxForceNn = v; }},
}};

constexpr bool InIdOrder() {
    // Evaluated inside the static_assert in FitSettingDefs, so an entry out of FitSettingId's
    // order stops the build.
    for (std::size_t i = 0; i < kFitSettingCount; ++i)
        if (static_cast<std::size_t>(kSettings[i].id) != i) return false;
    return true;
}

// The table with the models' registry put into the model's entry.
const std::array<FitSettingDef, kFitSettingCount>& Table() {
    // Each registered model gives one choice, name and caption, in the registry's order, so a
    // model's place in ContactModels() is the index the model setting stores.
    static const std::vector<SettingChoice> choices = [] {
        std::vector<SettingChoice> list;
        for (const ContactModelDef* m : ContactModels()) list.push_back({m->Name(), m->Caption()});
        return list;
    }();
    static const std::string help = "the tip's model: " + ModelsDescription();
    // "tip radius for paraboloid and sphere": the models that take the size.
    const auto sizeHelp = [](const char* size, TipSize taken) {
        std::vector<const char*> names;
        for (const ContactModelDef* m : ContactModels())
            if (m->Size() == taken) names.push_back(m->Name());
        std::string text = size;
        for (std::size_t i = 0; i < names.size(); ++i)
            text += std::string(i == 0                  ? " for "
                                : i + 1 == names.size() ? " and "
                                                        : ", ") +
                    names[i];
        return text;
    };
    static const std::string radiusHelp = sizeHelp("tip radius", TipSize::Radius);
    static const std::string angleHelp = sizeHelp("half angle", TipSize::HalfAngle);
    // The texts and the choice list above are statics built on the first call; the copy of the
    // table that takes them is built once after them and reused.
    static const std::array<FitSettingDef, kFitSettingCount> table = [] {
        std::array<FitSettingDef, kFitSettingCount> t = kSettings;
        FitSettingDef& model = t[static_cast<std::size_t>(FitSettingId::Model)];
        model.choices = choices;
        // The highest choice index is the number of models less one.
        model.range = {0, static_cast<double>(choices.size() - 1)};
        model.help = help;
        t[static_cast<std::size_t>(FitSettingId::Radius)].help = radiusHelp;
        t[static_cast<std::size_t>(FitSettingId::HalfAngle)].help = angleHelp;
        return t;
    }();
    return table;
}

std::optional<double> NumberIn(std::string_view text) {
    // from_chars takes no leading '+', so it is dropped here: "+2.5" gives 2.5.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Empty text, trailing characters ("2.5nm"), a value out of double's range ("1e400"), or
    // infinity and NaN give no number.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::string ChoiceList(const FitSettingDef& def) {
    std::string list;
    for (std::size_t i = 0; i < def.choices.size(); ++i) {
        // Two choices read "a or b", three "a, b or c".
        if (i > 0) list += i + 1 == def.choices.size() ? " or " : ", ";
        list += def.choices[i].name;
    }
    return list;
}

}  // namespace

bool FitSettingDef::Takes(double v) const {
    switch (kind) {
        case SettingKind::Number:
            // Zero is also taken for a Number that has an offText: 0 for the threshold, whose
            // range starts at 0.01, but not for the radius, which has no offText.
            return range.Holds(v) || (!offText.empty() && v == 0);
        case SettingKind::Choice:
            // A choice must be a whole index within the list.
            return v >= 0 && v < double(choices.size()) && v == std::floor(v);
        case SettingKind::Flag:
            return v == 0 || v == 1;
        case SettingKind::File:
            break;
    }
    return false;
}

bool FitSettingDef::IsOff(const FitSettings& s) const {
    // Only a Number with an offText can be off, and only at 0.
    return kind == SettingKind::Number && !offText.empty() && get(s) == 0;
}

std::span<const FitSettingDef> FitSettingDefs() {
    static_assert(InIdOrder(), "the table lists the settings in FitSettingId's order");
    return Table();
}

const FitSettingDef& Setting(FitSettingId id) {
    return Table()[static_cast<std::size_t>(id)];
}

const FitSettingDef* SettingWithOption(std::string_view option) {
    // The option must match exactly; an unknown one gives nullptr.
    for (const FitSettingDef& def : Table())
        if (def.option == option) return &def;
    return nullptr;
}

std::string SettingRangeText(const FitSettingDef& def) {
    if (!def.unit.empty()) return RangeText(def.range, def.unit);
    // Without a unit the range is written as its low and high ends joined by "to".
    return GeneralText(def.range.low) + " to " + GeneralText(def.range.high);
}

SettingValue ParseSetting(const FitSettingDef& def, std::string_view text, bool offAllowed) {
    SettingValue out;
    switch (def.kind) {
        case SettingKind::Number: {
            const std::optional<double> v = NumberIn(text);
            if (!v) {
                out.problem = "not a number";
            } else if (def.range.Holds(*v) || (offAllowed && def.Takes(*v))) {
                out.value = *v;
            } else {
                out.outOfRange = true;
                out.problem = "lies outside " + SettingRangeText(def);
            }
            break;
        }
        case SettingKind::Choice:
            // Names must match exactly. The loop does not stop at a match, so with a repeated name
            // the last index would win.
            for (std::size_t i = 0; i < def.choices.size(); ++i)
                if (def.choices[i].name == text) out.value = double(i);
            if (!out.value) out.problem = "not " + ChoiceList(def);
            break;
        case SettingKind::Flag:
            if (text == "true" || text == "false")
                out.value = text == "true" ? 1 : 0;
            else
                out.problem = "not true or false";
            break;
        case SettingKind::File:
            // The value 0 marks only that a name was given; the name is not part of the value.
            if (text.empty())
                out.problem = "no file named";
            else
                out.value = 0;
            break;
    }
    return out;
}

std::string SettingText(const FitSettingDef& def, const FitSettings& s) {
    switch (def.kind) {
        case SettingKind::Number: {
            char text[32];
            // Without a precision to_chars writes the shortest text that reads back as the same
            // double, so ParseSetting gets the value back unchanged.
            const auto end = std::to_chars(text, text + sizeof text, def.get(s));
            return std::string(text, end.ptr);
        }
        case SettingKind::Choice: {
            const auto i = static_cast<std::size_t>(def.get(s));
            // An index past the list gives the empty text.
            return i < def.choices.size() ? std::string(def.choices[i].name) : std::string();
        }
        case SettingKind::Flag:
            return def.get(s) != 0 ? "true" : "false";
        case SettingKind::File:
            break;
    }
    return {};
}

std::string SettingHelp(const FitSettingDef& def) {
    std::string help(def.help);
    switch (def.kind) {
        case SettingKind::Number:
            help += " (" + SettingRangeText(def);
            // A nonzero default is shown as a number; a default of 0 is named by offText when
            // there is one, as "(RANGE; default: no limit)".
            if (def.defaultValue != 0)
                help += "; default " + GeneralText(def.defaultValue);
            else if (!def.offText.empty())
                help += "; default: " + std::string(def.offText);
            help += ")";
            break;
        case SettingKind::Choice:
            help += "; default ";
            // defaultValue is read as a choice index, so a default of 0 names the first choice.
            help += def.choices[static_cast<std::size_t>(def.defaultValue)].name;
            break;
        case SettingKind::Flag:
        case SettingKind::File:
            break;
    }
    return help;
}

std::string FitOptionsHelp() {
    // Each option and its value name start at column 2 and the help at column 21; lines are
    // wrapped to 79 columns.
    constexpr std::size_t kIndent = 21, kWidth = 79;
    std::string out;
    for (const FitSettingDef& def : Table()) {
        std::string line = "  " + std::string(def.option);
        if (!def.valueName.empty()) line += " " + std::string(def.valueName);
        // Padding to column 21 is done only when the option text leaves at least one space before
        // it; "  --default-spring-constant K" is 29 characters, so two spaces follow and its first
        // help line starts later.
        line += line.size() + 1 < kIndent ? std::string(kIndent - line.size(), ' ') : "  ";
        const std::string help = SettingHelp(def);
        std::size_t at = 0;
        while (at < help.size()) {
            std::size_t room = kWidth - line.size();
            std::size_t end = help.size();
            if (end - at > room) {
                // The break is the last space that keeps the piece within room; with none, the
                // next space after it, so a word longer than room stays whole; with none at all,
                // the rest of the help.
                end = help.rfind(' ', at + room);
                if (end == std::string::npos || end <= at) end = help.find(' ', at);
                if (end == std::string::npos) end = help.size();
            }
            line += help.substr(at, end - at);
            out += line + "\n";
            // Continuation lines are indented to the help column.
            line = std::string(kIndent, ' ');
            // The space at the break is skipped so the next line does not start with it.
            at = end < help.size() ? end + 1 : end;
        }
    }
    return out;
}

}  // namespace kaldex
