/*
 * Checks reading numbers of several widths from bytes in either order, through free functions
 * given an offset and through cursors that advance as they read. A cursor carries a position and
 * an ok flag. A read that does not fit clears the flag and leaves the position alone, and later
 * reads then give zero, so a caller can read several fields and test ok once.
 */
#include "common/byte_order.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmo {
namespace {

// Seven bytes: 01 02 03 04 at the start, then 80 FF 00.
const std::vector<uint8_t> kBytes = {0x01, 0x02, 0x03, 0x04, 0x80, 0xFF, 0x00};

TEST(ByteOrder, ReadsEachWidthInEitherOrder) {
    // At offset 3 the four bytes are 04 80 FF 00, giving 0x0480FF00 or, reversed, 0x00FF8004.
    // Width 7 matches no integer type, so widths are not limited to powers of two.
    struct Case {
        uint64_t at;
        int width;
        uint64_t big, little;
    } cases[] = {
        {0, 1, 0x01, 0x01},
        {0, 2, 0x0102, 0x0201},
        {0, 4, 0x01020304, 0x04030201},
        {3, 4, 0x0480FF00, 0x00FF8004},
        {4, 2, 0x80FF, 0xFF80},
        {0, 7, 0x0102030480FF00, 0x00FF8004030201},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadNumber<ByteOrder::Big>(kBytes, c.at, c.width), c.big) << c.at << "+" << c.width;
        EXPECT_EQ(ReadNumber<ByteOrder::Little>(kBytes, c.at, c.width), c.little) << c.at << "+" << c.width;
    }
    EXPECT_EQ(ReadBigEndian16(kBytes, 4), 0x80FF);
    EXPECT_EQ(ReadBigEndian32(kBytes, 1), 0x02030480u);
    EXPECT_EQ(ReadLittleEndian16(kBytes, 4), 0xFF80);
    EXPECT_EQ(ReadLittleEndian32(kBytes, 1), 0x80040302u);
}

TEST(ByteCursor, ReadsInOrderAndSignedValuesKeepTheirSign) {
    BigEndianCursor big{kBytes};
    EXPECT_EQ(big.U16(), 0x0102);
    EXPECT_EQ(big.U8(), 0x03);
    EXPECT_EQ(big.U8(), 0x04);
    // 0x80FF has its top bit set, so as a signed value it is 33023 - 65536 = -32513.
    EXPECT_EQ(big.I16(), int16_t(0x80FF - 0x10000));
    EXPECT_EQ(big.left(), 1u);
    EXPECT_TRUE(big.ok);

    LittleEndianCursor little{kBytes, 4};
    EXPECT_EQ(little.I16(), int16_t(0xFF80 - 0x10000));
    EXPECT_TRUE(little.ok);

    // 1.0 as a float is 3F 80 00 00, as a double 3F F0 00 .. 00.
    const std::vector<uint8_t> one = {0x3F, 0x80, 0x00, 0x00, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0};
    BigEndianCursor numbers{one};
    EXPECT_EQ(numbers.F32(), 1.0f);
    EXPECT_EQ(numbers.F64(), 1.0);
    EXPECT_TRUE(numbers.ok);
}

TEST(ByteCursor, AReadPastTheEndGivesZerosAndStaysFailed) {
    struct Case {
        const char* what;
        uint64_t start;
        int width;  // the read that does not fit
    } cases[] = {
        {"four bytes with three left", 4, 4},
        {"two bytes with one left", 6, 2},
        {"one byte at the end", 7, 1},
        {"a start past the end", 20, 1},
    };
    for (const Case& c : cases) {
        // The cursor is a by-value auto parameter, so the same checks run on both byte orders,
        // each with a fresh cursor.
        auto check = [&](auto cursor) {
            EXPECT_EQ(cursor.Number(c.width), 0u) << c.what;
            EXPECT_FALSE(cursor.ok) << c.what;
            EXPECT_EQ(cursor.at, c.start) << c.what;  // the position does not move
            // Once failed, even a read that fits gives zero.
            cursor.at = 0;
            EXPECT_EQ(cursor.U8(), 0u) << c.what;
            EXPECT_TRUE(cursor.Take(1).empty()) << c.what;
            // Skipping nothing succeeds on a working cursor even at the end, so false here can
            // only come from the earlier failure.
            EXPECT_FALSE(cursor.Skip(0)) << c.what;
        };
        check(BigEndianCursor{kBytes, c.start});
        check(LittleEndianCursor{kBytes, c.start});
    }
}

TEST(ByteCursor, TakeAndSkipStopAtTheEnd) {
    BigEndianCursor cursor{kBytes};
    EXPECT_TRUE(cursor.Skip(0));  // nothing to skip is fine
    EXPECT_EQ(cursor.Take(3).size(), 3u);
    EXPECT_TRUE(cursor.Skip(4));
    EXPECT_EQ(cursor.left(), 0u);
    EXPECT_TRUE(cursor.Skip(0));
    EXPECT_TRUE(cursor.ok);
    EXPECT_TRUE(cursor.Take(1).empty());
    EXPECT_FALSE(cursor.ok);
    // A count past any size does not wrap the position.
    BigEndianCursor huge{kBytes, 2};
    // Added to position 2, this count would wrap round to 1 and seem to fit.
    EXPECT_TRUE(huge.Take(UINT64_MAX).empty());
    EXPECT_FALSE(huge.ok);
    EXPECT_EQ(huge.at, 2u);
}

}  // namespace
}  // namespace velmo
