// The fit's settings, each declared once: its option, saved key, CSV column, unit, range,
// default and help. kaldex-fit's options, the fit dialog, the saved settings and the CSV rows
// all read this table, so a range or a spelling cannot differ between them.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/contact.h"

namespace kaldex {

enum class SettingKind {
    Number,  // a value within its range, or 0 where offText says what 0 means
    Choice,  // one of its choices, by name
    Flag,    // on or off; its option turns the default over
    File,    // a file named by its option; what it gives goes into another setting
};

/// The settings in the table's (and the dialog's) order.
enum class FitSettingId {
    Model,
    Radius,
    HalfAngle,
    Poisson,
    DefaultSpringConstant,
    SpringConstant,
    Sensitivity,
    SensitivityReference,
    Trace,
    Contact,
    Threshold,
    Tilt,
    MaxIndentation,
    MaxForce,
};
inline constexpr std::size_t kFitSettingCount = 14;

struct SettingChoice {
    std::string_view name;     // as the option, the saved settings and the CSV spell it
    std::string_view caption;  // as the dialog shows it
};

/// A setting's declaration; what does not concern a setting is left out (empty, 0 or null).
struct FitSettingDef {
    FitSettingId id = FitSettingId::Model;
    SettingKind kind = SettingKind::Number;
    std::string_view name{};       // as messages name it: "tip radius"
    std::string_view option{};     // "--radius"
    std::string_view valueName{};  // the option's value in the help: "NM"
    /// Key in the saved settings' "fit" group; empty: not remembered between runs.
    std::string_view key{};
    /// CSV column holding the value the fit used; empty: none.
    std::string_view column{};
    std::string_view unit{};    // as messages name it ("nm"); empty: a ratio
    std::string_view suffix{};  // after a dialog box's number (" nm", a degree sign)
    PhysicalRange range{};
    /// What 0 means where a Number can be off ("no limit"); empty: 0 is an ordinary value.
    std::string_view offText{};
    double defaultValue = 0;
    int decimals = 0;  // a dialog box's
    std::span<const SettingChoice> choices{};
    std::string_view control{};  // the dialog control's objectName
    std::string_view caption{};  // the dialog's caption, '&' before its mnemonic
    std::string_view help{};     // what the setting does, for the help and the tool tips
    /// The value as a number (a Choice's index, a Flag's 0 or 1); nothing for a File.
    double (*get)(const FitSettings&) = nullptr;
    void (*set)(FitSettings&, double) = nullptr;
    /// Whether the setting matters for these settings (the radius for a cone does not);
    /// null: always.
    bool (*applies)(const FitSettings&) = nullptr;

    bool Applies(const FitSettings& s) const { return !applies || applies(s); }
    /// Whether v is a value of the setting: within its range, 0 where it can be off, a
    /// Choice's index, a Flag's 0 or 1.
    bool Takes(double v) const;
    /// Whether the setting is off in s (a Number at 0 that has an off state).
    bool IsOff(const FitSettings& s) const;
};

/// Every setting, in FitSettingId's order.
std::span<const FitSettingDef> FitSettingDefs();
const FitSettingDef& Setting(FitSettingId id);
/// The setting an option sets; null for an option of none.
const FitSettingDef* SettingWithOption(std::string_view option);

/// "0.1 to 100000 nm", "0 to 0.5": the range as messages name it.
std::string SettingRangeText(const FitSettingDef& def);

/// A value read from an option's or the saved settings' text, or why it is refused.
struct SettingValue {
    std::optional<double> value;
    bool outOfRange = false;  // a number outside the range (else not a value at all)
    std::string problem;      // "lies outside 0.1 to 100000 nm", "not a number", ...
};
/// Reads a value spelled as an option and the saved settings spell it: a number with a
/// decimal point whatever the locale, a Choice's name, a Flag's "true" or "false". A Number
/// outside its range is refused; so is 0 unless offAllowed and the setting can be off (an
/// option leaves a setting off by not being given).
SettingValue ParseSetting(const FitSettingDef& def, std::string_view text, bool offAllowed);

/// The value in s spelled so that ParseSetting reads it back exactly: the shortest text of a
/// number, a Choice's name, "true" or "false"; empty for a File.
std::string SettingText(const FitSettingDef& def, const FitSettings& s);

/// The help of a setting: what it does, its range or choices and its default, one line.
std::string SettingHelp(const FitSettingDef& def);
/// The option list of kaldex-fit --help: each setting's option and SettingHelp, wrapped to
/// 79 columns with the help from column 22.
std::string FitOptionsHelp();

}  // namespace kaldex
