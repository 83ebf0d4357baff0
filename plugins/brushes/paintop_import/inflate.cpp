#include "inflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "file_loading.h"

namespace velmo {

namespace {

voidpf AllocateForZlib(voidpf, uInt items, uInt size) {
    return ::operator new(size_t(items) * size_t(size), std::nothrow);
}

void FreeForZlib(voidpf, voidpf block) { ::operator delete(block); }

// zlib counts its input and output in 32-bit units; each call is handed at
// most this much, and the loops go on from where it stopped.
constexpr uint64_t kSliceBytes = uint64_t(1) << 20;

// Ends the stream on every way out, exceptions included.
class Inflater {
public:
    // `window_bits` -15 reads raw Deflate, 15 the zlib wrapper.
    explicit Inflater(int window_bits) {
        stream_.zalloc = AllocateForZlib;
        stream_.zfree = FreeForZlib;
        stream_.opaque = nullptr;
        const int status = inflateInit2(&stream_, window_bits);
        if (status == Z_MEM_ERROR) throw std::bad_alloc();
        ready_ = status == Z_OK;
    }
    ~Inflater() {
        if (ready_) inflateEnd(&stream_);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    bool ready() const { return ready_; }

    // Runs inflate on the next input and output slices; returns zlib's
    // status, with a refused allocation thrown.
    int Step(std::span<const uint8_t>& input, std::span<uint8_t> output, uint64_t& produced) {
        const uInt in_bytes = uInt(std::min<uint64_t>(input.size(), kSliceBytes));
        const uInt out_bytes = uInt(std::min<uint64_t>(output.size(), kSliceBytes));
        stream_.next_in = const_cast<Bytef*>(input.data());
        stream_.avail_in = in_bytes;
        stream_.next_out = output.data();
        stream_.avail_out = out_bytes;
        const int status = inflate(&stream_, Z_NO_FLUSH);
        if (status == Z_MEM_ERROR) throw std::bad_alloc();
        input = input.subspan(in_bytes - stream_.avail_in);
        produced = out_bytes - stream_.avail_out;
        return status;
    }

private:
    z_stream stream_{};
    bool ready_ = false;
};

}  // namespace

bool InflateRawExact(std::span<const uint8_t> stream, std::span<uint8_t> out) {
    Inflater inflater(-MAX_WBITS);
    if (!inflater.ready()) return false;
    uint64_t filled = 0;
    for (;;) {
        uint64_t produced = 0;
        const int status = inflater.Step(stream, out.subspan(size_t(filled)), produced);
        filled += produced;
        if (status == Z_STREAM_END) return filled == out.size();
        if (status != Z_OK) return false;  // damaged, or Z_BUF_ERROR: no progress possible
        // The output is full and the stream goes on: it is longer than claimed.
        if (filled == out.size() && produced == 0) return false;
    }
}

bool InflateZlibGrowing(std::span<const uint8_t> stream, uint64_t ceiling, ByteBuffer& out) {
    Inflater inflater(MAX_WBITS);
    if (!inflater.ready()) return false;
    // A text is usually a few times its stream; the buffer starts at a
    // power of two above that and doubles, so that a ceiling that is a
    // power of two is never passed.  Its bytes are not zeroed: the pages
    // that the text never reaches are never touched.
    uint64_t capacity = 65536;
    while (capacity < uint64_t(stream.size()) * 4 && capacity < ceiling) capacity *= 2;
    capacity = std::min(capacity, ceiling);
    uint64_t filled = 0;
    out.clear();
    out.resize(size_t(capacity));  // may throw std::bad_alloc
    for (;;) {
        if (filled == capacity) {
            if (capacity == ceiling) {
                // Full at the ceiling: only a stream that ends without
                // another byte may still pass.
                uint8_t probe = 0;
                uint64_t produced = 0;
                const int status = inflater.Step(stream, std::span<uint8_t>(&probe, 1), produced);
                if (status != Z_STREAM_END || produced != 0) return false;
                break;
            }
            capacity = std::min<uint64_t>(ceiling, capacity * 2);
            ByteBuffer larger(static_cast<size_t>(capacity));  // may throw std::bad_alloc
            std::memcpy(larger.data(), out.data(), size_t(filled));
            out.swap(larger);
        }
        uint64_t produced = 0;
        const int status =
            inflater.Step(stream, std::span<uint8_t>(out.data() + filled, size_t(capacity - filled)), produced);
        filled += produced;
        if (!ChargeImportWork(produced)) return false;
        if (status == Z_STREAM_END) break;
        if (status != Z_OK) return false;
    }
    out.resize(size_t(filled));  // keeps the block; nothing past the text is written
    return true;
}

uint32_t Crc32Of(std::span<const uint8_t> bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    while (!bytes.empty()) {
        const uInt slice = uInt(std::min<uint64_t>(bytes.size(), UINT_MAX));
        crc = crc32(crc, bytes.data(), slice);
        bytes = bytes.subspan(slice);
    }
    return uint32_t(crc);
}

}  // namespace velmo
