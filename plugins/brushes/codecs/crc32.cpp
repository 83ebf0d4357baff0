#include "codecs/crc32.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VELMO_CRC32_FOLDING 1
#endif

namespace velmo {

namespace {

uint32_t Crc32ByZlib(uint32_t crc, std::span<const uint8_t> bytes) {
    uLong value = crc;
    while (!bytes.empty()) {
        const uInt slice = uInt(std::min<uint64_t>(bytes.size(), UINT_MAX));
        value = crc32(value, bytes.data(), slice);
        bytes = bytes.subspan(slice);
    }
    return uint32_t(value);
}

#if VELMO_CRC32_FOLDING

// Folding: a 16-byte block B, read as a little-endian 128-bit number whose
// low half holds the polynomial's high terms, has the same remainder at
// F bits further on as lo(B) * k_lo ^ hi(B) * k_hi (carry-less), with
// k_lo = x^(F+32) mod P and k_hi = x^(F-32) mod P, bit-reflected and
// shifted left by one for the reflected product.
constexpr uint64_t kFold512Low = 0x154442bd4, kFold512High = 0x1c6e41596;
constexpr uint64_t kFold128Low = 0x1751997d0, kFold128High = 0x0ccaa009e;

__attribute__((target("pclmul"))) __m128i Fold(__m128i block, __m128i constants) {
    return _mm_xor_si128(_mm_clmulepi64_si128(block, constants, 0x00), _mm_clmulepi64_si128(block, constants, 0x11));
}

__m128i Load(const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// At least 64 bytes.  The CRC's starting value (all ones) is folded in with
// the first four bytes; what is left after folding, 16 bytes and a tail
// of fewer, goes through zlib, which then starts from nothing.
__attribute__((target("pclmul"))) uint32_t Crc32ByFolding(std::span<const uint8_t> bytes) {
    const uint8_t* at = bytes.data();
    size_t left = bytes.size();
    __m128i lanes[4] = {_mm_xor_si128(Load(at), _mm_cvtsi32_si128(-1)), Load(at + 16), Load(at + 32), Load(at + 48)};
    at += 64;
    left -= 64;
    const __m128i by512 = _mm_set_epi64x(int64_t(kFold512High), int64_t(kFold512Low));
    for (; left >= 64; at += 64, left -= 64) {
        for (int i = 0; i < 4; ++i) lanes[i] = _mm_xor_si128(Fold(lanes[i], by512), Load(at + 16 * i));
    }
    const __m128i by128 = _mm_set_epi64x(int64_t(kFold128High), int64_t(kFold128Low));
    __m128i folded = lanes[0];
    for (int i = 1; i < 4; ++i) folded = _mm_xor_si128(Fold(folded, by128), lanes[i]);
    for (; left >= 16; at += 16, left -= 16) folded = _mm_xor_si128(Fold(folded, by128), Load(at));
    uint8_t last[32];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(last), folded);
    std::memcpy(last + 16, at, left);
    return Crc32ByZlib(0xFFFFFFFFu, std::span<const uint8_t>(last, 16 + left));
}

bool CanFold() {
    static const bool can = __builtin_cpu_supports("pclmul");  // SSE2 comes with every x86-64
    return can;
}

#endif

}  // namespace

uint32_t Crc32Of(std::span<const uint8_t> bytes) {
#if VELMO_CRC32_FOLDING
    if (bytes.size() >= 64 && CanFold()) return Crc32ByFolding(bytes);
#endif
    return Crc32ByZlib(0, bytes);
}

}  // namespace velmo
