#include "codecs/inflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "common/byte_order.h"
#include "common/checksum_policy.h"
#include "common/file_loading.h"

namespace velmo {

namespace {

voidpf AllocateForZlib(voidpf, uInt items, uInt size) {
    return ::operator new(size_t(items) * size_t(size), std::nothrow);
}

void FreeForZlib(voidpf, voidpf block) { ::operator delete(block); }

// zlib counts its input and output in 32-bit units; each call is handed at
// most this much, and the loops go on from where it stopped.
constexpr uint64_t kSliceBytes = uint64_t(1) << 20;

// Ends the stream on every way out, exceptions included.  A zlib stream's
// Adler-32 is computed here over each piece as it comes out, as zlib itself
// would, and compared with the trailer through ChecksumAccepted, so that
// fuzzing builds can read past a mismatch.
class Inflater {
public:
    // `window_bits` -15 reads raw Deflate, 15 the zlib wrapper.
    explicit Inflater(int window_bits) : wrapped_(window_bits > 0) {
        stream_.zalloc = AllocateForZlib;
        stream_.zfree = FreeForZlib;
        stream_.opaque = nullptr;
        const int status = inflateInit2(&stream_, window_bits);
        if (status == Z_MEM_ERROR) throw std::bad_alloc();
        ready_ = status == Z_OK;
        if (ready_ && wrapped_) ready_ = inflateValidate(&stream_, 0) == Z_OK;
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
        if (wrapped_) {
            adler_ = adler32(adler_, output.data(), uInt(produced));
            // The stream ended just after its four-byte trailer.
            if (status == Z_STREAM_END &&
                !ChecksumAccepted(uint32_t(adler_), ReadBigEndian32({stream_.next_in - 4, 4}, 0))) {
                return Z_DATA_ERROR;
            }
        }
        return status;
    }

private:
    z_stream stream_{};
    bool ready_ = false;
    const bool wrapped_;
    uLong adler_ = adler32(0L, Z_NULL, 0);
};

// Inflates a stream that must end exactly when it has filled `out`;
// `window_bits` as for Inflater.  Each byte produced is charged to `work`
// when it is given.
bool InflateExact(int window_bits, std::span<const uint8_t> stream, std::span<uint8_t> out, WorkAllowance* work) {
    Inflater inflater(window_bits);
    if (!inflater.ready()) return false;
    uint64_t filled = 0;
    for (;;) {
        uint64_t produced = 0;
        const int status = inflater.Step(stream, out.subspan(size_t(filled)), produced);
        filled += produced;
        if (work != nullptr && !ChargeImportWork(*work, produced)) return false;
        if (status == Z_STREAM_END) return filled == out.size();
        if (status != Z_OK) return false;  // damaged, or Z_BUF_ERROR: no progress possible
        // The output is full and the stream goes on: it is longer than claimed.
        if (filled == out.size() && produced == 0) return false;
    }
}

}  // namespace

bool InflateRawExact(std::span<const uint8_t> stream, std::span<uint8_t> out) {
    return InflateExact(-MAX_WBITS, stream, out, nullptr);
}

bool InflateZlibGrowing(WorkAllowance& work, std::span<const uint8_t> stream, uint64_t ceiling, ByteBuffer& out) {
    // A text is usually a few times its stream: the buffer is the power of
    // two above that, not zeroed, so the pages the text never reaches are
    // never touched.  Every real text fits.  One that does not is counted
    // to its end without being kept, and, when it ends well within the
    // ceiling, inflated again into a buffer of its exact length: no copies,
    // no buffer larger than the text, and a text that runs past the ceiling
    // never takes more than the first buffer.
    uint64_t capacity = 65536;
    while (capacity < uint64_t(stream.size()) * 4 && capacity < ceiling) capacity *= 2;
    capacity = std::min(capacity, ceiling);
    uint64_t length = 0;
    {
        Inflater inflater(MAX_WBITS);
        if (!inflater.ready()) return false;
        out.clear();
        out.resize(size_t(capacity));  // may throw std::bad_alloc
        std::span<const uint8_t> rest = stream;
        int status = Z_OK;
        while (length < capacity) {
            uint64_t produced = 0;
            status = inflater.Step(rest, std::span<uint8_t>(out.data() + length, size_t(capacity - length)), produced);
            length += produced;
            if (!ChargeImportWork(work, produced)) return false;
            if (status == Z_STREAM_END) {
                out.resize(size_t(length));  // keeps the block; nothing past the text is written
                return true;
            }
            if (status != Z_OK) return false;
        }
        // The buffer is full: count the rest in a small window.
        ByteBuffer window(size_t(std::min<uint64_t>(capacity, 65536)));  // may throw std::bad_alloc
        const uint64_t kept = length;
        while (status != Z_STREAM_END) {
            uint64_t produced = 0;
            status = inflater.Step(rest, window, produced);
            length += produced;
            if (length > ceiling || !ChargeImportWork(work, produced)) return false;
            if (status != Z_OK && status != Z_STREAM_END) return false;
        }
        if (length == kept) return true;  // it ended exactly at the buffer's end
        out = ByteBuffer();               // the first buffer goes before the text's own comes
    }
    out.resize(size_t(length));  // may throw std::bad_alloc
    return InflateExact(MAX_WBITS, stream, out, &work);
}

}  // namespace velmo
