// Text forms of numbers and dates, always with a decimal point whatever the locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kaldex {

/// General text form of a single-precision value: at most 7 significant digits, no leading
/// blank, no trailing zeros, exponent form ("1.234568E+07", "1E-05") where the exponent is
/// below -4 or at least 7. Same as printf("%.7G"), except that negative zero gives "0" and a NaN
/// "NAN" whatever its sign; infinities give "INF" and "-INF".
std::string GeneralText(float v);
/// General text form of a double-precision value: as above with 15 significant digits.
std::string GeneralText(double v);
/// Appends GeneralText(v) to out.
void AppendGeneralText(std::string& out, float v);
/// Most characters GeneralText of a float takes ("-1.234568E-38").
inline constexpr int kMostGeneralTextChars = 13;
/// Room WriteGeneralText needs at out: it stores whole words and may write past the text.
inline constexpr int kGeneralTextRoom = 32;
/// Writes GeneralText(v) at out, returning its end; the fast path for writers of large files.
char* WriteGeneralText(char* out, float v);

/// The single-precision value that GeneralText(v) reads back as (so negative zero gives zero).
float RoundThroughText(float v);

/// Formats v with a number picture: "0.00", "0.000", "0.0000", "###.##", "#.###", "##0.00",
/// "###0.00", "####0.00". Rounding works on the decimal digits of the number's general text
/// form (7 digits for a float, 15 for a double), halves away from zero: 12.345 -> "12.35".
/// '0' is a digit that is always shown, '#' one that is shown only when significant, so
/// "###.##" gives ".5" for 0.5, "-.5" for -0.5, "." for 0 and "12." for 12. A value that rounds
/// to zero has no sign. Any character other than '0', '#' and one '.' throws
/// std::invalid_argument.
std::string FormatPicture(double v, std::string_view picture);
std::string FormatPicture(float v, std::string_view picture);
/// A readout's text: FormatPicture(v, picture), unless that shows fewer than two significant
/// digits of a nonzero finite value; then v with three significant digits in fixed notation
/// ("0.0248" for 0.0248 under "0.00", "0.00400" for 0.004), so a small slope keeps its
/// precision.
std::string ReadoutText(double v, std::string_view picture);
/// Text picture of '@' characters: the text right-aligned in a field as wide as the picture;
/// a longer text is returned whole.
std::string FormatText(std::string_view text, std::string_view picture);

struct Date {
    int year = 2000;  // four digits
    int month = 1;    // 1..12
    int day = 1;      // 1..31
};
/// Today's date in local time.
Date Today();
/// Date pictures "yy/m/d" and "yy/m/dd": two-digit year, month without a leading zero, day
/// without ("d") or with ("dd") a leading zero.
std::string FormatDate(const Date& d, std::string_view picture);

/// Leading-number value: the number formed by the characters that begin the text after
/// leading blanks (optional sign, digits, a decimal point, an optional exponent); 0 when the
/// text begins with no number. Never fails.
double LeadingNumber(std::string_view text);
/// Strict conversion: the whole text, surrounding blanks ignored, must be one number
/// (optional sign, digits with an optional decimal point, optional exponent); otherwise
/// nothing.
std::optional<double> StrictNumber(std::string_view text);

}  // namespace kaldex
