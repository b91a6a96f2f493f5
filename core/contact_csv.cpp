/*
 * Turns fit results into CSV text: a header naming 35 columns, one row per file fit, rows of a
 * depth profile, and a short capture line. Each row begins with the escaped file name, and every
 * later field is added by a writer that puts its own leading comma first, so a field left empty
 * still holds its column. FitCsvRow must write its fields in exactly the order of kColumns, since
 * nothing checks names against values.
 */
#include "core/contact_csv.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "core/fitsettings.h"

namespace kaldex {

namespace {

// Column order of FitCsvRow; adding or moving a name here means changing FitCsvRow and the comma
// counts of its unread-file branch to match.
constexpr const char* kColumns[] = {
    "file",
    "model",
    "youngs_modulus_pa",
    "contact_point_nm",
    "max_indentation_nm",
    "max_force_nn",
    "rms_residual_nn",
    "points",
    "pull_off_force_nn",
    "adhesion_work_aj",
    "spring_constant_n_per_m",
    "sensitivity_nm_per_v",
    "status",
    "trace",
    "contact_method",
    "radius_nm",
    "half_angle_deg",
    "poisson",
    "fit_end_nm",
    "max_indentation_limit_nm",
    "max_force_limit_nn",
    "baseline_offset_nm",
    "baseline_tilt",
    "spring_constant_source",
    "sensitivity_source",
    "threshold_nm",
    "tilt",
    "youngs_modulus_se_pa",
    "contact_point_se_nm",
    "rms_residual_nm",
    "flags",
    "map_row",
    "map_column",
    "x_nm",
    "y_nm",
};
constexpr std::size_t kColumnCount = sizeof kColumns / sizeof kColumns[0];

// Seven significant digits, a decimal point whatever the locale; empty when absent (or, which
// the fit never gives, not finite).
void Number(std::string& row, std::optional<double> v) {
    row += ',';
    if (!v || !std::isfinite(*v)) return;
    char text[32];
    // The 7 is the precision of the general format, so values take the shorter of fixed or
    // scientific form; 32 chars hold any double at that precision.
    const auto end = std::to_chars(text, text + sizeof text, *v, std::chars_format::general, 7);
    row.append(text, end.ptr);
}

void Text(std::string& row, std::string_view text) {
    row += ',';
    row += text;
}

const char* SourceName(CalibrationSource s) {
    switch (s) {
        case CalibrationSource::File:
            return "file";
        case CalibrationSource::Given:
            return "given";
        case CalibrationSource::Default:
            return "default";
        case CalibrationSource::None:
            break;
    }
    return "";
}

// A setting's column: a choice's name or the number; empty where it is off or does not apply
// (the radius of a cone).
void SettingField(std::string& row, FitSettingId id, const FitSettings& s) {
    const FitSettingDef& def = Setting(id);
    if (def.kind == SettingKind::Number) {
        Number(row,
               def.Applies(s) && !def.IsOff(s) ? std::optional<double>(def.get(s)) : std::nullopt);
        return;
    }
    Text(row, def.Applies(s) ? SettingText(def, s) : std::string());
}

// A force volume's curve: its row, column and position; empty for a single curve.
void Place(std::string& row, const MapPlace& p) {
    // A single curve still gets its four commas, so every row has the same column count.
    if (!p.InMap()) {
        row.append(4, ',');
        return;
    }
    Number(row, static_cast<double>(p.row));
    Number(row, static_cast<double>(p.column));
    Number(row, p.xNm);
    Number(row, p.yNm);
}

}  // namespace

std::string CsvField(std::string_view text) {
    // Only text holding a comma, a quote, CR or LF is quoted; a quote inside is doubled, so a"b,c
    // becomes "a""b,c".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string FitCsvHeader() {
    std::string row;
    for (const char* c : kColumns) {
        if (!row.empty()) row += ',';
        row += c;
    }
    return row + "\n";
}

std::string FitCsvRow(std::string_view file, const FitSettings& s, const FileFit& fit) {
    std::string row = CsvField(file);
    // An unread file has no model or result: the file name is column 1, 11 commas leave columns 2
    // to 12 empty, the status fills column 13, 35 - 13 - 4 = 18 commas leave 14 to 31 empty, and
    // Place writes 32 to 35.
    if (fit.read != ReadStatus::Read) {
        // Empty values up to the status, then empty ones to the end.
        row.append(11, ',');
        Text(row, FileFitStatusText(fit));
        row.append(kColumnCount - 13 - 4, ',');
        Place(row, fit.place);
        return row + "\n";
    }
    const FitResult& r = fit.fit;
    // From here each call fills the next column of kColumns, model as column 2 through flags as
    // column 31.
    SettingField(row, FitSettingId::Model, s);
    Number(row, r.youngsModulusPa);
    Number(row, r.contactPointNm);
    Number(row, r.maxIndentationNm);
    Number(row, r.maxForceNn);
    Number(row, r.rmsResidualNn);
    // The point count is written as a double; an integer below 10^7 prints without a decimal point
    // at seven digits.
    Number(row, r.points ? std::optional<double>(*r.points) : std::nullopt);
    Number(row, r.pullOffForceNn);
    Number(row, r.adhesionWorkAj);
    Number(row, r.springConstant);
    Number(row, r.sensitivityNmPerV);
    // StatusText, SourceName and FlagsText give fixed words without commas (flags are joined by
    // ";"), so Text writes them unescaped.
    Text(row, StatusText(r.status));
    SettingField(row, FitSettingId::Trace, s);
    SettingField(row, FitSettingId::Contact, s);
    SettingField(row, FitSettingId::Radius, s);
    SettingField(row, FitSettingId::HalfAngle, s);
    SettingField(row, FitSettingId::Poisson, s);
    Number(row, r.fitEndNm);
    SettingField(row, FitSettingId::MaxIndentation, s);
    SettingField(row, FitSettingId::MaxForce, s);
    Number(row, r.baseline ? std::optional<double>(r.baseline->offsetNm) : std::nullopt);
    Number(row, r.baseline ? std::optional<double>(r.baseline->tilt) : std::nullopt);
    Text(row, SourceName(r.springSource));
    Text(row, SourceName(r.sensitivitySource));
    SettingField(row, FitSettingId::Threshold, s);
    SettingField(row, FitSettingId::Tilt, s);
    Number(row, r.youngsModulusSePa);
    Number(row, r.contactPointSeNm);
    Number(row, r.rmsResidualNm);
    Text(row, FlagsText(r.flags));
    Place(row, fit.place);
    return row + "\n";
}

std::string DepthProfileCsvHeader() {
    return "file,window,depth_nm,points,youngs_modulus_pa,youngs_modulus_se_pa\n";
}

std::string DepthProfileCsvRows(std::string_view file, const std::vector<DepthPoint>& profile) {
    std::string rows;
    // The name is escaped once and repeated at the start of each window's row.
    const std::string name = CsvField(file);
    for (std::size_t i = 0; i < profile.size(); ++i) {
        const DepthPoint& p = profile[i];
        rows += name;
        // Windows are numbered from 1 in the order the profile holds them.
        Number(rows, static_cast<double>(i + 1));
        Number(rows, p.depthNm);
        Number(rows, static_cast<double>(p.points));
        Number(rows, p.youngsModulusPa);
        Number(rows, p.youngsModulusSePa);
        rows += '\n';
    }
    return rows;
}

// Unlike the CSV rows, this line has no trailing newline and starts with the word Fit rather than
// a file name; the modulus and contact point are empty when the fit gave none.
std::string FitCaptureLine(const FitSettings& settings, const FitResult& result) {
    std::string line = "Fit";
    Text(line, ModelName(settings.geometry.model));
    Number(line, result.youngsModulusPa);
    Number(line, result.contactPointNm);
    Text(line, StatusText(result.status));
    return line;
}

}  // namespace kaldex
