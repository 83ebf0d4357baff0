// Numbers stored little- or big-endian: reads at a position the caller has
// checked, and a bounded cursor that checks for itself.
#pragma once

#include <bit>
#include <cstdint>
#include <span>

namespace velmo {

enum class ByteOrder { Little, Big };

// The `width`-byte number (1 to 8) at `at`; the caller has checked that its
// bytes are there.
template <ByteOrder order>
uint64_t ReadNumber(std::span<const uint8_t> bytes, uint64_t at, int width) {
    uint64_t value = 0;
    for (int i = 0; i < width; ++i) {
        const uint64_t byte = bytes[size_t(at) + size_t(order == ByteOrder::Big ? i : width - 1 - i)];
        value = value << 8 | byte;
    }
    return value;
}

inline uint16_t ReadBigEndian16(std::span<const uint8_t> bytes, uint64_t at) {
    return uint16_t(ReadNumber<ByteOrder::Big>(bytes, at, 2));
}
inline uint32_t ReadBigEndian32(std::span<const uint8_t> bytes, uint64_t at) {
    return uint32_t(ReadNumber<ByteOrder::Big>(bytes, at, 4));
}
inline uint16_t ReadLittleEndian16(std::span<const uint8_t> bytes, uint64_t at) {
    return uint16_t(ReadNumber<ByteOrder::Little>(bytes, at, 2));
}
inline uint32_t ReadLittleEndian32(std::span<const uint8_t> bytes, uint64_t at) {
    return uint32_t(ReadNumber<ByteOrder::Little>(bytes, at, 4));
}

// A bounded reader over one span.  A read past the end reads zeros and
// clears `ok`, so a caller may read a whole record and check once.
template <ByteOrder order>
struct ByteCursor {
    std::span<const uint8_t> bytes;
    uint64_t at = 0;
    bool ok = true;

    uint64_t left() const { return at <= bytes.size() ? bytes.size() - at : 0; }
    // Whether `count` more bytes are there; clears `ok` when not.
    bool Has(uint64_t count) {
        if (ok && count <= left()) return true;
        ok = false;
        return false;
    }
    uint64_t Number(int width) {
        if (!Has(uint64_t(width))) return 0;
        const uint64_t value = ReadNumber<order>(bytes, at, width);
        at += uint64_t(width);
        return value;
    }
    uint8_t U8() { return uint8_t(Number(1)); }
    uint16_t U16() { return uint16_t(Number(2)); }
    int16_t I16() { return int16_t(U16()); }
    uint32_t U32() { return uint32_t(Number(4)); }
    int32_t I32() { return int32_t(U32()); }
    double F64() { return std::bit_cast<double>(Number(8)); }
    float F32() { return std::bit_cast<float>(U32()); }
    // The next `count` bytes, or an empty span when they are not all there.
    std::span<const uint8_t> Take(uint64_t count) {
        if (!Has(count)) return {};
        std::span<const uint8_t> taken = bytes.subspan(size_t(at), size_t(count));
        at += count;
        return taken;
    }
    bool Skip(uint64_t count) { return !Take(count).empty() || (ok && count == 0); }
};

using BigEndianCursor = ByteCursor<ByteOrder::Big>;
using LittleEndianCursor = ByteCursor<ByteOrder::Little>;

}  // namespace velmo
