#include "codecs/inflate.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/file_loading.h"
#include "common/import_limits.h"
#include "fixtures.h"

namespace velmo {
namespace {

using fixtures::Bytes;
using fixtures::BytesOf;

// A text that packs to a small fraction of itself yet has no two blocks
// alike: a counter in brackets every 1000 bytes over a repeated alphabet,
// so that a byte lost, doubled or moved shows.
std::string CountedText(size_t size) {
    std::string text;
    text.reserve(size + 32);
    for (size_t block = 0; text.size() < size; ++block) {
        text += '[';
        text += std::to_string(block);
        text += ']';
        while (text.size() % 1000 != 0) text += char('a' + text.size() % 26);
    }
    text.resize(size);
    return text;
}

std::string_view TextOf(const ByteBuffer& bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Inflates under a fresh work allowance; `spent` receives what was charged.
bool Inflate(const Bytes& stream, uint64_t ceiling, ByteBuffer& out, uint64_t& spent) {
    WorkAllowance work = FixedWorkAllowance(UINT64_MAX - 1);
    const bool ok = InflateZlibGrowing(work, stream, ceiling, out);
    spent = work.figures.spent;
    return ok;
}

TEST(InflateZlibGrowing, SameTextWhetherItFitsTheFirstBufferOrNot) {
    // A stream under 16 KiB starts the buffer at 64 KiB: texts at and beside
    // its end, and well past it, come out whole over whatever the buffer held
    // before.  Each byte is charged once, and once more when a text that
    // outgrew the buffer is inflated again into a buffer of its own.
    for (size_t size : {size_t(1), size_t(65535), size_t(65536), size_t(65537), size_t(131071), size_t(131072),
                        size_t(131073), size_t(262144), size_t(600001)}) {
        const std::string text = CountedText(size);
        const Bytes stream = fixtures::ZlibCompress(BytesOf(text));
        ASSERT_LT(stream.size() * 4, 65536u) << size;
        ByteBuffer out(100, 0xEE);
        uint64_t spent = 0;
        ASSERT_TRUE(Inflate(stream, kMaxPresetTextBytes, out, spent)) << size;
        EXPECT_TRUE(TextOf(out) == text) << size << ": " << out.size() << " bytes";
        EXPECT_EQ(spent, size <= 65536 ? size : 2 * size) << size;
    }
}

TEST(InflateZlibGrowing, TextsMayFillTheCeilingExactly) {
    // Ceilings below, at and above the first buffer: a text of exactly the
    // ceiling fits, one byte more does not.
    struct Case {
        uint64_t ceiling;
        size_t size;
        bool fits;
    } cases[] = {
        {4096, 4096, true},    {4096, 4097, false},    {65536, 65536, true},
        {65536, 65537, false}, {262144, 262144, true}, {262144, 262145, false},
    };
    for (const Case& c : cases) {
        ByteBuffer out;
        uint64_t spent = 0;
        const std::string text = CountedText(c.size);
        EXPECT_EQ(Inflate(fixtures::ZlibCompress(BytesOf(text)), c.ceiling, out, spent), c.fits)
            << c.ceiling << " " << c.size;
        if (c.fits) {
            EXPECT_TRUE(TextOf(out) == text) << c.ceiling << " " << c.size;
        }
    }
}

}  // namespace
}  // namespace velmo
