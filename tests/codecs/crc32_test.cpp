// The CRC-32 that checks every archive member against zlib's own, across
// the lengths where its folding changes step and from unaligned starts.
#include "codecs/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace velmo {
namespace {

TEST(Crc32Of, AgreesWithZlibAtEveryLengthAndStart) {
    std::mt19937 random(12345);
    std::vector<uint8_t> bytes(70000);
    for (uint8_t& b : bytes) b = uint8_t(random());
    // Below 64 bytes zlib alone; 64 to 127 one fold of four lanes; then
    // whole 64-byte steps, 16-byte steps and a tail of 0 to 15.
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 300; ++n) lengths.push_back(n);
    for (size_t n : {1023u, 1024u, 4096u, 65535u, 65536u, 65537u, 69990u}) lengths.push_back(n);
    for (size_t start : {0u, 1u, 3u, 7u, 8u}) {
        for (size_t n : lengths) {
            const uint8_t* at = bytes.data() + start;
            ASSERT_EQ(Crc32Of({at, n}), uint32_t(crc32(0L, at, uInt(n)))) << "start " << start << ", length " << n;
        }
    }
    // The standard check value, and the shortest inputs that fold: 64
    // zeros and 64 ones.
    const std::string check = "123456789";
    EXPECT_EQ(Crc32Of({reinterpret_cast<const uint8_t*>(check.data()), check.size()}), 0xCBF43926u);
    const std::vector<uint8_t> zeros(64, 0), ones(64, 0xFF);
    EXPECT_EQ(Crc32Of(zeros), uint32_t(crc32(0L, zeros.data(), 64)));
    EXPECT_EQ(Crc32Of(ones), uint32_t(crc32(0L, ones.data(), 64)));
}

}  // namespace
}  // namespace velmo
