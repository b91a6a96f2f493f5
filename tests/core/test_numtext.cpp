/*
 * Tests the conversions between numbers and text. GeneralText and AppendGeneralText are checked
 * against fixed tables and against the C library's %G output, at 7 digits for float and 15 for
 * double, over hard-to-round values and random bit patterns. RoundThroughText is checked bit for
 * bit against reading that 7-digit text back. FormatPicture, ReadoutText, FormatText and
 * FormatDate are checked with picture strings, and LeadingNumber and StrictNumber with tables of
 * accepted and rejected input. Apart from the process locale, which one test changes and restores,
 * the tests share no state.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/numtext.h"

namespace kaldex {
namespace {

// The C library's own general format (the tests run in the "C" locale), with the one
// deliberate difference: negative zero prints as "0".
std::string PrintfText(double v, int precision) {
    // The comparison is also true for -0.0, which %G would print as "-0", so both zeros give "0".
    // NaN compares false and falls through to snprintf.
    if (v == 0) return "0";
    char buf[64];
    // %G switches to exponent form when the decimal exponent is below -4 or at least the
    // precision, and it drops trailing zeros. With precision 7, 12345678 gives "1.234568E+07" and
    // 0.00012 gives "0.00012".
    std::snprintf(buf, sizeof buf, "%.*G", precision, v);
    return buf;
}

float ReadFloat(const std::string& text) {
    float f = 0;
    // The result is ignored, so text that fails to parse leaves f at 0. from_chars rounds to the
    // nearest float, with ties going to even.
    std::from_chars(text.data(), text.data() + text.size(), f);
    return f;
}

uint32_t Bits(float v) {
    // Comparing bit patterns tells -0 from +0 and catches a one-ulp difference, which == on floats
    // would miss for the zeros.
    return std::bit_cast<uint32_t>(v);
}

template <typename T>
struct TextCase {
    T v;
    const char* text;
};
template <typename T>
struct PictureCase {
    T v;
    const char* picture;
    const char* text;
};

// Floats where digit rounding is hard: powers of ten and their neighbours, values just below a
// power of ten that round up into the next decade (across the fixed/exponent boundary too),
// exact ties at the eighth digit, subnormals and the range ends.
std::vector<float> AwkwardFloats() {
    std::vector<float> out;
    // Pushes v and `ulps` neighbours on each side. lo steps toward zero and hi toward infinity, so
    // a positive v gets 2*ulps+1 entries.
    const auto addAround = [&out](float v, int ulps) {
        float lo = v, hi = v;
        out.push_back(v);
        for (int i = 0; i < ulps; ++i) {
            lo = std::nextafter(lo, 0.0f);
            hi = std::nextafter(hi, std::numeric_limits<float>::infinity());
            out.push_back(lo);
            out.push_back(hi);
        }
    };
    // The decades from 1e-45, where floats are subnormal, to 1e38 near the float maximum. The
    // mantissas just under 10 round up into the next decade when printed with 7 digits.
    for (int k = -45; k <= 38; ++k) {
        for (const char* mantissa : {"1", "9.9999995", "9.999999", "9.9999996", "5", "1.0000005"}) {
            addAround(ReadFloat(std::string(mantissa) + "e" + std::to_string(k)), 3);
        }
    }
    for (uint32_t m = 1000000; m < 1100000; ++m) {
        // m*10+5 stays below 2^24, so the float is exact and its eighth and last digit is a 5 that
        // 7-digit printing must round.
        out.push_back(float(m * 10 + 5));       // tie at the eighth digit, both parities
        out.push_back(float(m) + 0.5f);         // tie after the point
        out.push_back(float(m) / 8.0f + 0.5f);  // ties below 1e6
    }
    for (int k = 1; k <= 4096; ++k) {  // piezo positions on binary steps: many exact halves
        out.push_back(float(k * 2.34375));
        out.push_back(float(k * 0.0146484375));
        out.push_back(float(k * 1e-6 * 0x1p-3));
    }
    // Bit patterns 1 to 4999 are the smallest positive subnormals, where few digits are exact.
    for (uint32_t bits = 1; bits < 5000; ++bits) out.push_back(std::bit_cast<float>(bits));
    addAround(std::numeric_limits<float>::min(), 20);
    addAround(std::numeric_limits<float>::max(), 20);
    // At 2^24 and 2^25 the float spacing doubles, from 1 to 2 and from 2 to 4, so the neighbours
    // on either side round differently.
    addAround(16777216.0f, 20);
    addAround(33554432.0f, 20);
    // n is taken before the loop because the push_backs grow the vector. Only the original entries
    // are mirrored.
    const size_t n = out.size();
    for (size_t i = 0; i < n; ++i) out.push_back(-out[i]);
    return out;
}

std::vector<float> RandomFloats(size_t count) {
    // A fixed seed keeps the random values, and any reported failure, the same on every run.
    std::mt19937 rng(20240611);
    std::vector<float> out;
    out.reserve(count);
    while (out.size() < count) {
        // Raw bit patterns spread the values evenly over all exponents. Patterns with an all-ones
        // exponent are dropped as infinities or NaNs.
        const float v = std::bit_cast<float>(uint32_t(rng()));
        if (std::isfinite(v)) out.push_back(v);
    }
    return out;
}

TEST(GeneralText, FloatTable) {
    const TextCase<float> cases[] = {
        {0.0f, "0"},
        {-0.0f, "0"},
        {1.0f, "1"},
        {-1.5f, "-1.5"},
        {0.1f, "0.1"},
        {123.456f, "123.456"},
        {100.0f, "100"},
        {1200000.0f, "1200000"},
        {0.00012f, "0.00012"},
        {2.5e-5f, "2.5E-05"},
        {1234567.0f, "1234567"},
        {9999999.0f, "9999999"},
        {12345678.0f, "1.234568E+07"},
        {12345675.0f, "1.234568E+07"},  // tie, odd digit: up
        {12345665.0f, "1.234566E+07"},  // tie, even digit: stays
        {1e7f, "1E+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {0.000099999997f, "0.0001"},  // rounds up into the fixed range
        {-0.0000123456789f, "-1.234568E-05"},
        {3.4028235e38f, "3.402823E+38"},
        {1.4e-45f, "1.401298E-45"},
        {std::numeric_limits<float>::infinity(), "INF"},
        {-std::numeric_limits<float>::infinity(), "-INF"},
        {std::numeric_limits<float>::quiet_NaN(), "NAN"},
        {-std::numeric_limits<float>::quiet_NaN(), "NAN"},
    };
    // The second check proves that AppendGeneralText adds to the existing text instead of
    // replacing it.
    for (const auto& c : cases) {
        EXPECT_EQ(GeneralText(c.v), c.text) << c.text;
        std::string appended = "x,";
        AppendGeneralText(appended, c.v);
        EXPECT_EQ(appended, std::string("x,") + c.text);
    }
}

TEST(GeneralText, FloatMatchesPrintfOnAwkwardAndRandomValues) {
    std::vector<float> values = AwkwardFloats();
    const std::vector<float> random = RandomFloats(1000000);
    values.insert(values.end(), random.begin(), random.end());
    // Every mismatch is counted, but only the first ten are reported, which keeps the output short
    // when the rounding is broken everywhere.
    int failures = 0;
    std::string text;
    for (float v : values) {
        text.clear();
        AppendGeneralText(text, v);
        const std::string expected = PrintfText(v, 7);
        if (text != expected && ++failures <= 10)
            ADD_FAILURE() << std::hexfloat << v << ": " << text << " != " << expected;
    }
    EXPECT_EQ(failures, 0);
}

TEST(GeneralText, DoubleTable) {
    const TextCase<double> cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {-2.5e-5, "-2.5E-05"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346E+15"},
        {1e100, "1E+100"},
        {5e-324, "4.94065645841247E-324"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
    };
    for (const auto& c : cases) EXPECT_EQ(GeneralText(c.v), c.text) << c.text;
}

TEST(GeneralText, DoubleMatchesPrintf) {
    std::mt19937_64 rng(7);
    std::vector<double> values;
    // Starting at k = -320 reaches the double subnormals. The factor 9.999999999999995 puts a
    // value just under the next power of ten, so 15-digit rounding carries into a new decade.
    for (int k = -320; k <= 308; ++k) {
        const double p = std::pow(10.0, k);
        values.push_back(p);
        values.push_back(std::nextafter(p, 0.0));
        values.push_back(std::nextafter(p, std::numeric_limits<double>::infinity()));
        values.push_back(p * 9.999999999999995);
    }
    while (values.size() < 300000) {
        const double v = std::bit_cast<double>(uint64_t(rng()));
        if (std::isfinite(v)) values.push_back(v);
    }
    int failures = 0;
    for (double v : values) {
        const std::string expected = PrintfText(v, 15);
        if (GeneralText(v) != expected && ++failures <= 10)
            ADD_FAILURE() << std::hexfloat << v << ": " << GeneralText(v) << " != " << expected;
    }
    EXPECT_EQ(failures, 0);
}

TEST(RoundThroughText, MatchesReadingTheTextBack) {
    std::vector<float> values = AwkwardFloats();
    const std::vector<float> random = RandomFloats(1000000);
    values.insert(values.end(), random.begin(), random.end());
    int failures = 0;
    for (float v : values) {
        // The expected value is the float that the 7-digit text reads back as. Both zeros expect
        // +0, matching PrintfText's "0".
        const float expected = v == 0 ? 0.0f : ReadFloat(PrintfText(v, 7));
        const float got = RoundThroughText(v);
        if (Bits(got) != Bits(expected) && ++failures <= 10)
            ADD_FAILURE() << std::hexfloat << v << ": " << got << " != " << expected;
    }
    EXPECT_EQ(failures, 0);
}

TEST(RoundThroughText, EdgeValues) {
    // "3.355445E+07" lies halfway between two floats; reading it rounds to the even one.
    EXPECT_EQ(RoundThroughText(33554452.0f), 33554448.0f);
    // "7.038531E-26" lies so close to a float rounding tie that a product rounded in double
    // would fall on the wrong side of it.
    EXPECT_EQ(RoundThroughText(0x1.5c87fcp-84f), 0x1.5c87fap-84f);
    EXPECT_EQ(RoundThroughText(0.1f), 0.1f);
    // 12345678 prints as "1.234568E+07". That reads back as 12345680, which is exact because the
    // float spacing there is 1.
    EXPECT_EQ(RoundThroughText(12345678.0f), 12345680.0f);
    // Negative zero comes back as positive zero, so the bits are compared, not the values.
    EXPECT_EQ(Bits(RoundThroughText(-0.0f)), Bits(0.0f));
    EXPECT_EQ(RoundThroughText(-std::numeric_limits<float>::infinity()),
              -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(RoundThroughText(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(RoundThroughText(std::numeric_limits<float>::denorm_min()),
              std::numeric_limits<float>::denorm_min());
}

// In these pictures '0' always prints a digit, and '#' prints one only when it is needed: 0 with
// "###.##" leaves only the point. Rounding uses the digits that are printed, with halves going
// away from zero, and a result that rounds to zero drops its sign.
TEST(FormatPicture, DoubleTable) {
    const PictureCase<double> cases[] = {
        {12.345, "0.00", "12.35"},  // rounds on the printed digits, halves away from zero
        {-12.345, "0.00", "-12.35"},
        {2.675, "0.00", "2.68"},
        {1.005, "0.00", "1.01"},
        {0.0, "0.00", "0.00"},
        {-0.0, "0.00", "0.00"},
        {-1.5, "0.00", "-1.50"},
        {1234.567, "0.00", "1234.57"},
        {9.995, "0.00", "10.00"},
        {-0.001, "0.00", "0.00"},  // rounds to zero: no sign
        {-0.005, "0.00", "-0.01"},
        {1e-7, "0.00", "0.00"},
        {1.5e10, "0.00", "15000000000.00"},
        {0.0005, "0.000", "0.001"},
        {0.00049999, "0.000", "0.000"},
        {0.99996, "0.0000", "1.0000"},
        {-0.12345678, "0.0000", "-0.1235"},
        {0.5, "###.##", ".5"},
        {-0.5, "###.##", "-.5"},
        {0.0, "###.##", "."},
        {-0.004, "###.##", "."},
        {12.0, "###.##", "12."},
        {1234.5, "###.##", "1234.5"},
        {12.345, "###.##", "12.35"},
        {99.996, "###.##", "100."},
        {-120.0, "###.##", "-120."},
        {0.9999, "#.###", "1."},
        {0.25, "#.###", ".25"},
        {0.5, "##0.00", "0.50"},
        {-3.14159, "##0.00", "-3.14"},
        {12.3, "###0.00", "12.30"},
        {123456.7, "####0.00", "123456.70"},
        {std::numeric_limits<double>::infinity(), "0.00", "INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatPicture(c.v, c.picture), c.text) << c.v << " " << c.picture;
}

// A float is rounded from its 7-digit text, not from its exact binary value. So 12.345f, which is
// really 12.3449993..., still gives 12.35.
TEST(FormatPicture, FloatRoundsOnSevenDigits) {
    const PictureCase<float> cases[] = {
        {12.345f, "0.00", "12.35"},  // the float is 12.3449993..., its text 12.345
        {2.675f, "0.00", "2.68"},
        {0.1f, "0.0000", "0.1000"},
        {-0.5f, "###.##", "-.5"},
        {1e20f, "0.00", "100000000000000000000.00"},
        {1e-7f, "0.00", "0.00"},
        {1234.5678f, "####0.00", "1234.57"},
        {12345678.0f, "0.00", "12345680.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatPicture(c.v, c.picture), c.text) << c.v << " " << c.picture;
}

TEST(FormatPicture, UnknownPictureThrows) {
    // A picture character outside the known set, here a comma, is rejected with invalid_argument.
    EXPECT_THROW(FormatPicture(1.0, "0,00"), std::invalid_argument);
}

TEST(ReadoutText, KeepsThePictureUnlessItShowsFewerThanTwoSignificantDigits) {
    struct Case {
        double v;
        const char* picture;
        const char* text;
    };
    // When the picture would show fewer than two significant digits, the text switches to three:
    // 0.004 with "0.00" would be "0.00", so it becomes "0.00400". A value that keeps two digits
    // under the picture stays as the picture shows it, as 0.0995 gives "0.10".
    const Case cases[] = {
        {0.0248, "0.00", "0.0248"},
        {-0.0248, "0.00", "-0.0248"},
        {0.004, "0.00", "0.00400"},
        {0.05, "0.00", "0.0500"},
        {0.1, "0.00", "0.10"},
        {0.43, "0.00", "0.43"},
        {62.03, "0.00", "62.03"},
        {0, "0.00", "0.00"},
        {0.00004, "0.0000", "0.0000400"},
        {0.0123, "0.0000", "0.0123"},
        {0.004, "####0.00", "0.00400"},
        {1234.5, "####0.00", "1234.50"},
        {0.000123456, "0.00", "0.000123"},
        {0.0995, "0.00", "0.10"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadoutText(c.v, c.picture), c.text) << c.v << " " << c.picture;
}

TEST(ReadoutText, IgnoresTheProcessLocale) {
    // A null argument only queries the setting. The name is copied because a later setlocale call
    // may overwrite the returned string.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    // This locale uses a comma as the decimal separator, so a '.' in the output shows that the
    // process locale was ignored.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale";
    EXPECT_EQ(ReadoutText(0.0248, "0.00"), "0.0248");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(FormatText, RightAlignsInPictureWidth) {
    // '@' marks the field width. Shorter text is padded on the left, and longer text is returned
    // whole, not cut.
    EXPECT_EQ(FormatText("12.50", "@@@@@@@@"), "   12.50");
    EXPECT_EQ(FormatText("", "@@@"), "   ");
    EXPECT_EQ(FormatText("1234567.00", "@@@@@@@@"), "1234567.00");
    EXPECT_EQ(FormatText("1234.00", "@@@@@@@"), "1234.00");
}

TEST(FormatDate, Pictures) {
    struct Case {
        Date d;
        const char* picture;
        const char* text;
    };
    const Case cases[] = {
        {{2026, 12, 3}, "yy/m/d", "26/12/3"},  {{2026, 12, 3}, "yy/m/dd", "26/12/03"},
        {{2005, 1, 9}, "yy/m/d", "05/1/9"},    {{2000, 10, 31}, "yy/m/dd", "00/10/31"},
        {{1999, 7, 14}, "yy/m/dd", "99/7/14"},
    };
    // yy is the year modulo 100 with two digits, m is unpadded, and dd pads the day to two digits.
    for (const auto& c : cases) EXPECT_EQ(FormatDate(c.d, c.picture), c.text) << c.text;
}

TEST(FormatDate, TodayIsTheLocalDate) {
    const auto local = [] {
        const std::time_t now = std::time(nullptr);
        // localtime returns shared static storage, so its fields are copied straight into a Date.
        const std::tm* tm = std::localtime(&now);
        return Date{tm->tm_year + 1900, tm->tm_mon + 1, tm->tm_mday};
    };
    const Date before = local();
    const Date today = Today();
    const Date after = local();
    const auto same = [](const Date& a, const Date& b) {
        return a.year == b.year && a.month == b.month && a.day == b.day;
    };
    // Reading the local date before and after Today() still passes when the call happens to cross
    // midnight.
    EXPECT_TRUE(same(today, before) || same(today, after))
        << today.year << "-" << today.month << "-" << today.day;
}

TEST(LeadingNumber, Table) {
    struct Case {
        const char* text;
        double value;
    };
    // After leading whitespace, the longest valid decimal prefix is read. Input with no digits
    // gives 0, an unfinished exponent is left off ("1e+" gives 1), hex is not read, and underflow
    // gives 0.
    const Case cases[] = {
        {" 16", 16},
        {"\t 16 nm", 16},
        {"1.5e3x", 1500},
        {"abc", 0},
        {"-.5", -0.5},
        {"1e", 1},
        {"1e+", 1},
        {"2E-2", 0.02},
        {"", 0},
        {" 1", 1},
        {"+7", 7},
        {"1.2.3", 1.2},
        {"5.", 5},
        {".", 0},
        {"-", 0},
        {"e5", 0},
        {"0x10", 0},
        {". 5", 0},
        {"12 34", 12},
        {"1e5.5", 1e5},
        {"1e-999", 0},
        {"0.37 V", 0.37},
        {"000123.4500", 123.45},
    };
    for (const auto& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.value) << '"' << c.text << '"';
    // Overflow saturates to an infinity carrying the number's sign.
    EXPECT_EQ(LeadingNumber("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(LeadingNumber("-0.001e99999"), -std::numeric_limits<double>::infinity());
    // The view ends before the 'x', and parsing must stop there and not read past it.
    EXPECT_EQ(LeadingNumber(std::string_view("1x", 1)), 1);  // stops at the view's end
}

TEST(StrictNumber, Table) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Whitespace is allowed around the number, but nothing else may follow it. Overflow, inf, nan,
    // hex, a comma decimal and an unfinished exponent all give nullopt, while underflow gives 0.
    const Case cases[] = {
        {" 550 ", 550},
        {"1E3", 1000},
        {"-.5", -0.5},
        {"5.", 5},
        {"+2", 2},
        {"\t3\t", 3},
        {"0.0625", 0.0625},
        {"1e-999", 0},
        {"12abc", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"1.2.3", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"1 2", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x1A", std::nullopt},
        {"1,5", std::nullopt},
        {"1e999", std::nullopt},
        {"-1e999", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(StrictNumber(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace kaldex
