#include "inflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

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
    // The text goes into pieces.  A text is usually a few times its stream,
    // so the first piece is the power of two above that; each further piece
    // is as large as all before it, so that together they double and a
    // ceiling that is a power of two is never passed.  Pieces are not
    // zeroed: pages the text never reaches are never touched.  Only a text
    // that outgrows the first piece is copied, once, after its stream has
    // ended well; one that runs past the ceiling is never copied.
    uint64_t capacity = 65536;
    while (capacity < uint64_t(stream.size()) * 4 && capacity < ceiling) capacity *= 2;
    capacity = std::min(capacity, ceiling);
    std::vector<ByteBuffer> full_pieces;
    out.clear();
    out.resize(size_t(capacity));  // the piece being filled; may throw std::bad_alloc
    uint64_t filled = 0;           // of that piece
    for (;;) {
        if (filled == out.size()) {
            if (capacity == ceiling) {
                // Full at the ceiling: only a stream that ends without
                // another byte may still pass.
                uint8_t probe = 0;
                uint64_t produced = 0;
                const int status = inflater.Step(stream, std::span<uint8_t>(&probe, 1), produced);
                if (status != Z_STREAM_END || produced != 0) return false;
                break;
            }
            const uint64_t next = std::min(capacity, ceiling - capacity);
            full_pieces.push_back(std::move(out));
            out = ByteBuffer(size_t(next));  // may throw std::bad_alloc
            capacity += next;
            filled = 0;
        }
        uint64_t produced = 0;
        const int status =
            inflater.Step(stream, std::span<uint8_t>(out.data() + filled, size_t(out.size() - filled)), produced);
        filled += produced;
        if (!ChargeImportWork(produced)) return false;
        if (status == Z_STREAM_END) break;
        if (status != Z_OK) return false;
    }
    if (full_pieces.empty()) {
        out.resize(size_t(filled));  // keeps the block; nothing past the text is written
        return true;
    }
    uint64_t length = filled;
    for (const ByteBuffer& piece : full_pieces) length += piece.size();
    ByteBuffer text(static_cast<size_t>(length));  // may throw std::bad_alloc
    uint8_t* next = text.data();
    for (ByteBuffer& piece : full_pieces) {
        std::memcpy(next, piece.data(), piece.size());
        next += piece.size();
        ByteBuffer().swap(piece);  // each piece goes as soon as it is copied
    }
    std::memcpy(next, out.data(), size_t(filled));
    out.swap(text);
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
