#include "core/numtext.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <stdexcept>

namespace kaldex {

namespace {

// Significant decimal digits of a finite value: d0.d1d2... x 10^exponent, no trailing zeros.
// Zero has no digits. The array past `count` holds '0's, so that the first eight can be taken
// as one word of text whatever the count.
struct Decimal {
    Decimal() { std::memset(digits, '0', sizeof digits); }
    char digits[32];
    int count = 0;
    int exponent = 0;
};

// Powers of ten as the compiler rounds them: every scale the seven-digit routes need.
constexpr int kPow10Min = -51;
constexpr double kPow10[] = {
    1e-51, 1e-50, 1e-49, 1e-48, 1e-47, 1e-46, 1e-45, 1e-44, 1e-43, 1e-42, 1e-41, 1e-40, 1e-39,
    1e-38, 1e-37, 1e-36, 1e-35, 1e-34, 1e-33, 1e-32, 1e-31, 1e-30, 1e-29, 1e-28, 1e-27, 1e-26,
    1e-25, 1e-24, 1e-23, 1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13,
    1e-12, 1e-11, 1e-10, 1e-9,  1e-8,  1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,
    1e1,   1e2,   1e3,   1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13,
    1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21,  1e22,  1e23,  1e24,  1e25,  1e26,
    1e27,  1e28,  1e29,  1e30,  1e31,  1e32,  1e33,  1e34,  1e35,  1e36,  1e37,  1e38,  1e39,
    1e40,  1e41,  1e42,  1e43,  1e44,  1e45,  1e46,  1e47,  1e48,  1e49,  1e50,  1e51};

inline double Pow10(int k) {
    return kPow10[k - kPow10Min];
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline void WritePair(char* p, uint32_t v) {
    std::memcpy(p, kDigitPairs + 2 * v, 2);
}

// Where a * 10^k lies against whole + 1/2, in exact integer arithmetic, for a float a whose
// scaled value is known to lie within 1e-8 of that half: -1 below, 0 on it, 1 above, 2 where this
// does not tell. Exact halves occur only for k in -1..10: a * 10^k = (2 whole + 1) / 2 needs
// 5^k to divide an odd number below 2e7 when k > 0, and a 24-bit significand when k < 0.
int CompareWithHalf(double a, int k, uint32_t whole) {
    static constexpr uint64_t kPow5[] = {1,     5,     25,     125,     625,    3125,
                                         15625, 78125, 390625, 1953125, 9765625};
    static constexpr uint64_t kPow10Int[] = {
        1,        10,        100,        1000,        10000,        100000,       1000000,
        10000000, 100000000, 1000000000, 10000000000, 100000000000, 1000000000000};
    const uint64_t bits = std::bit_cast<uint64_t>(a);
    // A float carries at most 24 significant bits: a = m * 2^e.
    const uint64_t m = ((bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52)) >> 29;
    const int e = int(bits >> 52) - 1075 + 29;
    if (k >= 0 && k <= 10) {
        // Compare 2 * a * 10^k = m * 5^k * 2^(e + k + 1) with 2 * whole + 1. Both sides are
        // within a hair of each other and below 2^48, so shifting the smaller up cannot overflow.
        uint64_t lhs = m * kPow5[k];
        uint64_t rhs = 2 * uint64_t(whole) + 1;
        const int t = e + k + 1;
        if (t >= 0)
            lhs <<= t;
        else
            rhs <<= -t;
        return lhs < rhs ? -1 : lhs > rhs ? 1 : 0;
    }
    if (k < 0 && -k <= 12) {
        // a >= 1e7 here, so it is an integer below 1e19.
        const uint64_t ia = uint64_t(a);
        const uint64_t p = kPow10Int[-k];
        if (ia / p != whole) return 2;
        const uint64_t twiceRest = 2 * (ia % p);
        return twiceRest < p ? -1 : twiceRest > p ? 1 : 0;
    }
    return 2;
}

// Seven significant digits of a = |float value| (finite, non-zero) in double arithmetic:
// n in [1e6, 1e7) and x with a rounding to n * 10^(x-6), halves to even. The scaled value
// carries a relative error below 2^-52 (one rounded power of ten, one rounded product), that
// is below 3e-9 at 1e7; within 1e-8 of a half the exact comparison decides, and where even that
// cannot tell the digits are left to the exact route.
inline bool FastSevenDigits(double a, uint32_t& n, int& x) {
    const int e2 = int(std::bit_cast<uint64_t>(a) >> 52) - 1023;
    const int low = (e2 * 78913) >> 18;  // floor(e2 * log10(2)); the exponent is low or low + 1
    // A misjudged exponent (a within a rounding of a power of ten) only puts y a hair below 1e6
    // or above 1e7, where the rounding below still gives the right seven digits.
    int k = 6 - low - (a >= Pow10(low + 1));
    const double y = a * Pow10(k);
    uint32_t whole = uint32_t(y);
    const double frac = y - double(whole);
    if (std::fabs(frac - 0.5) < 1e-8) {
        // Stored piezo positions are often short binary fractions, which land on halves.
        const int side = CompareWithHalf(a, k, whole);
        if (side == 2) return false;
        whole += side > 0 || (side == 0 && (whole & 1));
    } else {
        whole += frac > 0.5;
    }
    if (whole == 10000000) {
        whole = 1000000;
        --k;
    }
    n = whole;
    x = 6 - k;
    return true;
}

// Exact route: significant digits of a finite positive value rounded to `precision` digits,
// halves to even on the exact binary value, as printf does.
Decimal ExactDigits(double a, int precision) {
    char buf[64];
    const auto r =
        std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, precision - 1);
    Decimal d;
    const char* p = buf;
    for (; p != r.ptr && *p != 'e'; ++p)
        if (*p != '.') d.digits[d.count++] = *p;
    int exp = 0;
    std::from_chars(p + 1 + (p[1] == '+'), r.ptr, exp);
    d.exponent = exp;
    while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
    return d;
}

// Eight characters kept in a word, the first in the lowest byte, so that they are built in
// registers and stored at once.
inline void StoreText(char* at, uint64_t text) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at, &text, 8);
    } else {
        for (int i = 0; i < 8; ++i) at[i] = char(text >> (8 * i));
    }
}

inline uint64_t LoadText(const char* at) {
    uint64_t text = 0;
    for (int i = 7; i >= 0; --i) text = text << 8 | uint8_t(at[i]);
    return text;
}

// The seven digits of n (1e6 <= n < 1e7) as text, with a padding '0' in the eighth byte;
// `count` gets the number of digits up to the last non-zero one. Divides every lane of the
// word at once: 4 + 4 digits, then 2 + 2, then 1 + 1.
inline uint64_t DigitText(uint32_t n, int& count) {
    const uint64_t v = uint64_t(n) * 10;
    const uint64_t quads = (v / 10000) | ((v % 10000) << 32);
    const uint64_t hundreds = ((quads * 10486) >> 20) & 0x0000007F0000007F;  // lane / 100
    const uint64_t pairs = hundreds | ((quads - hundreds * 100) << 16);
    const uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000F;  // lane / 10
    const uint64_t digits = tens | ((pairs - tens * 10) << 8);
    count = 8 - std::countl_zero(digits) / 8;  // the padding and trailing zeros are zero bytes
    return digits | 0x3030303030303030;
}

// Seven significant digits of a finite non-zero float as text (see DigitText).
struct SevenDigits {
    uint64_t text;
    int count;
    int exponent;
};

inline SevenDigits SevenDigitsOf(double a) {
    SevenDigits s;
    uint32_t n;
    if (FastSevenDigits(a, n, s.exponent)) {
        s.text = DigitText(n, s.count);
        return s;
    }
    const Decimal d = ExactDigits(a, 7);
    return {LoadText(d.digits), d.count, d.exponent};
}

Decimal DecimalOf(float v) {
    Decimal d;
    const double a = std::fabs(double(v));
    if (a == 0) return d;
    const SevenDigits s = SevenDigitsOf(a);
    StoreText(d.digits, s.text);
    d.count = s.count;
    d.exponent = s.exponent;
    return d;
}

Decimal DecimalOf(double v) {
    const double a = std::fabs(v);
    return a == 0 ? Decimal{} : ExactDigits(a, 15);
}

// Text of a value that is not finite: printf's spelling; a NaN has no sign.
const char* NonFiniteText(double v) {
    if (std::isnan(v)) return "NAN";
    return v < 0 ? "-INF" : "INF";
}

// Writes the general text form of seven digits into p, which has room for 32 characters, and
// returns the end. Whole words are stored and may run past the end.
char* WriteSeven(char* p, const SevenDigits& s, bool negative) {
    *p = '-';
    p += negative;
    const int x = s.exponent;
    if (x < -4 || x >= 7) {
        p[0] = char(s.text);
        StoreText(p + 1, s.text);
        p[1] = '.';
        p += s.count > 1 ? s.count + 1 : 1;
        *p++ = 'E';
        *p++ = x < 0 ? '-' : '+';
        WritePair(p, x < 0 ? -x : x);
        return p + 2;
    }
    if (x < 0) {
        std::memcpy(p, "0.000000", 8);
        p += 1 - x;  // "0." and -x-1 zeros
        StoreText(p, s.text);
        return p + s.count;
    }
    StoreText(p, s.text);
    if (s.count <= x + 1) return p + x + 1;
    p[x + 1] = '.';
    StoreText(p + x + 2, s.text >> (8 * (x + 1)));
    return p + s.count + 1;
}

// Rounds d to `decimals` places after the point, halves away from zero. The digits are an
// exact decimal, so a first dropped digit of 5 or more means at least a half.
void RoundToPlaces(Decimal& d, int decimals) {
    const int keep = d.exponent + decimals + 1;
    if (d.count <= keep) return;
    if (keep < 0) {
        d = Decimal();
        return;
    }
    const bool up = d.digits[keep] >= '5';
    std::memset(d.digits + keep, '0', sizeof d.digits - keep);
    d.count = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits[0] = '1';
            d.count = 1;
            ++d.exponent;
        }
    }
    while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
}

std::string FormatDecimal(Decimal d, bool negative, std::string_view picture) {
    const size_t point = picture.find('.');
    const std::string_view whole = picture.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : picture.substr(point + 1);
    for (std::string_view part : {whole, fraction})
        if (part.find_first_not_of("#0") != std::string_view::npos)
            throw std::invalid_argument("unsupported number picture");
    const int decimals = int(fraction.size());
    const int minDecimals = int(fraction.find_last_of('0') + 1);  // npos + 1 == 0
    const int minWhole = int(std::count(whole.begin(), whole.end(), '0'));

    RoundToPlaces(d, decimals);
    const auto digitAt = [&d](int index) {
        return index >= 0 && index < d.count ? d.digits[index] : '0';
    };
    std::string out;
    if (negative && d.count > 0) out += '-';
    const int wholeDigits = d.count > 0 && d.exponent >= 0 ? d.exponent + 1 : 0;
    if (wholeDigits < minWhole) out.append(minWhole - wholeDigits, '0');
    for (int i = 0; i < wholeDigits; ++i) out += digitAt(i);
    if (point == std::string_view::npos) return out;
    out += '.';
    const size_t fractionStart = out.size();
    for (int j = 1; j <= decimals; ++j) out += digitAt(d.exponent + j);
    while (out.size() > fractionStart + minDecimals && out.back() == '0') out.pop_back();
    return out;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the number that begins s (sign, digits, point, digits, exponent with at least one
// digit); 0 when s does not begin with one.
size_t NumberLength(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i) ++digits;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && IsDigit(s[i]); ++i) ++digits;
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j])) ++j;
            i = j;
        }
    }
    return i;
}

// Value of a text that NumberLength accepts whole. Out of range: +-infinity for a magnitude
// too large, +-0 for one too small.
double NumberValue(std::string_view s) {
    const bool negative = s[0] == '-';
    if (s[0] == '+' || s[0] == '-') s.remove_prefix(1);
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // The decimal exponent of the first non-zero digit tells overflow from underflow.
        size_t i = 0;
        while (i < s.size() && (s[i] == '0' || s[i] == '.')) ++i;
        const size_t point = s.find('.');
        long magnitude;
        if (point == std::string_view::npos || i < point) {
            size_t end = i;
            while (end < s.size() && IsDigit(s[end])) ++end;
            magnitude = long(end - i) - 1;
        } else {
            magnitude = -long(i - point);
        }
        const size_t e = s.find_first_of("eE");
        long exponent = 0;
        if (e != std::string_view::npos) {
            size_t j = e + 1;
            const bool negativeExponent = s[j] == '-';
            if (s[j] == '+' || s[j] == '-') ++j;
            for (; j < s.size(); ++j) exponent = std::min(exponent * 10 + (s[j] - '0'), 100000L);
            if (negativeExponent) exponent = -exponent;
        }
        v = magnitude + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -v : v;
}

}  // namespace

std::string GeneralText(float v) {
    std::string out;
    AppendGeneralText(out, v);
    return out;
}

std::string GeneralText(double v) {
    if (!std::isfinite(v)) return NonFiniteText(v);
    if (v == 0) return "0";
    // The standard general format (as printf's) with a capital E.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    std::replace(buf, r.ptr, 'e', 'E');
    return std::string(buf, r.ptr);
}

char* WriteGeneralText(char* out, float v) {
    if (!std::isfinite(v)) {
        for (const char* t = NonFiniteText(v); *t;) *out++ = *t++;
        return out;
    }
    if (v == 0) {
        *out = '0';
        return out + 1;
    }
    return WriteSeven(out, SevenDigitsOf(std::fabs(double(v))), std::signbit(v));
}

void AppendGeneralText(std::string& out, float v) {
    char buf[kGeneralTextRoom];
    out.append(buf, WriteGeneralText(buf, v));
}

float RoundThroughText(float v) {
    const double a = std::fabs(double(v));
    if (a == 0) return 0.0f;  // "0" reads back as positive zero
    if (!std::isfinite(a)) return v;
    uint32_t n;
    int x;
    if (a >= 0x1p-126 && FastSevenDigits(a, n, x)) {
        // n * 10^(x-6) is exact in double for x - 6 in 0..8; otherwise it is off by at most
        // 2^-52 relative, a few units in the last place, and rounding it to float is exact
        // unless the 29 bits that the float drops lie that close to a half, where a float
        // rounding tie could lie between.
        const int j = x - 6;
        const double d = double(n) * Pow10(j);
        const int dropped = int(std::bit_cast<uint64_t>(d) & 0x1FFFFFFF);
        if (d >= 0x1p-126 && ((j >= 0 && j <= 8) || std::abs(dropped - 0x10000000) > 16)) {
            const float f = float(d);
            return v < 0 ? -f : f;
        }
    }
    const std::string text = GeneralText(v);
    float f = 0;
    std::from_chars(text.data(), text.data() + text.size(), f);
    return f;
}

std::string FormatPicture(double v, std::string_view picture) {
    if (!std::isfinite(v)) return NonFiniteText(v);
    return FormatDecimal(DecimalOf(v), std::signbit(v), picture);
}

std::string FormatPicture(float v, std::string_view picture) {
    if (!std::isfinite(v)) return NonFiniteText(v);
    return FormatDecimal(DecimalOf(v), std::signbit(v), picture);
}

std::string ReadoutText(double v, std::string_view picture) {
    std::string shown = FormatPicture(v, picture);
    if (v == 0 || !std::isfinite(v)) return shown;
    int significant = 0;
    bool leading = true;
    for (char c : shown) {
        if (c < '0' || c > '9') continue;
        if (leading && c == '0') continue;
        leading = false;
        ++significant;
    }
    if (significant >= 2) return shown;
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(v))));
    const int decimals = std::max(0, 2 - exponent);
    // to_chars, unlike printf, ignores the locale a window program sets.
    char text[400];
    const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed,
                                   std::min(decimals, 340));
    return end.ec == std::errc() ? std::string(text, end.ptr) : shown;
}

std::string FormatText(std::string_view text, std::string_view picture) {
    std::string out;
    if (text.size() < picture.size()) out.assign(picture.size() - text.size(), ' ');
    out += text;
    return out;
}

Date Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string FormatDate(const Date& d, std::string_view picture) {
    std::string out;
    for (size_t i = 0; i < picture.size();) {
        const char c = picture[i];
        size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c) ++run;
        i += run;
        int value = 0;
        switch (c) {
            case 'y':
                value = run >= 4 ? d.year : d.year % 100;
                run = run >= 4 ? 1 : 2;
                break;
            case 'm':
                value = d.month;
                break;
            case 'd':
                value = d.day;
                break;
            default:
                out.append(run, c);
                continue;
        }
        const std::string digits = std::to_string(value);
        if (digits.size() < run) out.append(run - digits.size(), '0');
        out += digits;
    }
    return out;
}

double LeadingNumber(std::string_view text) {
    size_t start = 0;
    while (start < text.size() && IsBlank(text[start])) ++start;
    text.remove_prefix(start);
    const size_t length = NumberLength(text);
    return length == 0 ? 0.0 : NumberValue(text.substr(0, length));
}

std::optional<double> StrictNumber(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    if (text.empty() || NumberLength(text) != text.size()) return std::nullopt;
    const double v = NumberValue(text);
    if (std::isinf(v)) return std::nullopt;
    return v;
}

}  // namespace kaldex
