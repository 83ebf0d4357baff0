/*
 * Checks reading a number from the start of a text and ignoring what follows it. ReadDecimalPrefix
 * passes infinity and NaN through, ReadFloatOr replaces them with the caller's fallback, and
 * ReadIntegerPrefix clamps to the caller's limits.
 */
#include "common/number_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmo {
namespace {

TEST(ReadDecimalPrefix, ReadsLikeAtofInTheCLocale) {
    // An exponent or hex prefix without digits is left unread, so "1e" gives 1 and "0x" gives 0,
    // while "0x1p3" is 1 times 2 to the 3rd, 8.
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"0.25", 0.25}, {"  \n\t12", 12}, {"12.5mm", 12.5}, {"-3", -3},      {"+4.5", 4.5}, {".5", 0.5},
        {"5.", 5},      {"1e3", 1000},    {"1e", 1},        {"2E-2x", 0.02}, {"abc", 0},    {"", 0},
        {"-", 0},       {".", 0},         {"0x1p3", 8},     {"0x10", 16},    {"0x", 0},     {"0,5", 0},
        {"1e-400", 0},  {"3 4", 3},       {"--5", 0},       {"+-5", 0},      {"-+5", 0},    {"- 5", 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ReadDecimalPrefix(c.text), c.value) << c.text;
    EXPECT_TRUE(std::isinf(ReadDecimalPrefix("1e400")));
    EXPECT_TRUE(std::isinf(ReadDecimalPrefix("-1e400")));
    EXPECT_TRUE(std::isinf(ReadDecimalPrefix("inf")));
    EXPECT_TRUE(std::isnan(ReadDecimalPrefix("nan")));
    EXPECT_EQ(ReadDecimalPrefix("0.0000000000000000000000000000000000000000000000001e-400"), 0.0);
    // This exponent does not fit in 32 bits, so it must saturate and not wrap to a small one.
    EXPECT_TRUE(std::isinf(ReadDecimalPrefix("123456789e99999999999")));
}

TEST(ReadDecimalPrefix, TextWithoutANumberIsPositiveZeroWhateverItsSign) {
    // atof gives +0 when nothing converts, and keeps the sign of a number
    // that does, zero included.
    for (const char* text : {"-abc", "-", "--5", "-+5", "+-0", "- 1"}) {
        // The sign bit is tested because -0.0 equals 0.0 in a comparison.
        EXPECT_FALSE(std::signbit(ReadDecimalPrefix(text))) << text;
    }
    for (const char* text : {"-0", "-0.0e5", "-1e-400"}) EXPECT_TRUE(std::signbit(ReadDecimalPrefix(text))) << text;
}

TEST(ReadFloatOr, OverflowingFloatsFallBack) {
    EXPECT_EQ(ReadFloatOr("1e39", -1.0f), -1.0f);  // finite as double, not as float
    EXPECT_EQ(ReadFloatOr("1e50", 7.0f), 7.0f);
    EXPECT_EQ(ReadFloatOr("nan", 7.0f), 7.0f);
    // Text without a number gives 0, not the fallback.
    EXPECT_EQ(ReadFloatOr("abc", 7.0f), 0.0f);
    EXPECT_EQ(ReadFloatOr("0.8", 7.0f), 0.8f);
}

TEST(ReadIntegerPrefix, ReadsLikeStrtolThenClamps) {
    // Only base ten is read, so "0x10" stops at the x and gives 0, where ReadDecimalPrefix gives
    // 16. The last text is too long even for 64 bits and still lands on the lower limit.
    struct Case {
        const char* text;
        int64_t value;
    } cases[] = {
        {"80 ; strong", 80},      {"3.7", 3}, {"abc", 0},  {"0x10", 0}, {"  -5000000", -1000000},
        {"99999999999", 1000000}, {"-", 0},   {"+12", 12}, {"", 0},     {"-99999999999999999999999", -1000000},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadIntegerPrefix(c.text, -1000000, 1000000), c.value) << c.text;
}

}  // namespace
}  // namespace velmo
