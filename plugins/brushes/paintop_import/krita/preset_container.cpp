#include "paintop_import/krita/preset_container.h"

#include <cstring>
#include <string_view>

#include "codecs/inflate.h"
#include "common/byte_order.h"
#include "common/file_loading.h"
#include "common/import_limits.h"

namespace velmo {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint64_t kChunkOverhead = 12;  // length, type, CRC
constexpr uint64_t kSmallestPresetFile = 20;
constexpr std::string_view kPresetKeyword = "preset";

// Offset of the first NUL at or after `from` in `data`, or data.size().
uint64_t NulOrEnd(std::span<const uint8_t> data, uint64_t from) {
    if (from >= data.size()) return data.size();
    const void* nul = std::memchr(data.data() + from, 0, data.size() - from);
    return nul ? uint64_t(static_cast<const uint8_t*>(nul) - data.data()) : data.size();
}

// The keyword ends at the first NUL; true when it is "preset" and the NUL
// is there.  `nul` receives the NUL's offset.
bool HasPresetKeyword(std::span<const uint8_t> data, uint64_t& nul) {
    nul = NulOrEnd(data, 0);
    return nul < data.size() && nul == kPresetKeyword.size() &&
           std::memcmp(data.data(), kPresetKeyword.data(), kPresetKeyword.size()) == 0;
}

std::string_view TextOf(std::span<const uint8_t> bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

ReadResult NotPreset(std::string_view why) { return FormatError("not a Krita preset: " + std::string(why)); }

ReadResult NoPresetChunk() { return NotPreset("no \"preset\" text chunk in the png"); }

ReadResult InflatePresetText(WorkAllowance& work, std::span<const uint8_t> stream, PresetText& xml) {
    if (!InflateZlibGrowing(work, stream, kMaxPresetTextBytes, xml.inflated))
        return NotPreset("the compressed \"preset\" text does not inflate");
    xml.text = TextOf(xml.inflated);
    return ReadSucceeded();
}

// The chunk walk proper: the first recognised preset chunk decides.
ReadResult FindPresetText(WorkAllowance& work, std::span<const uint8_t> data, PresetText& xml) {
    const uint64_t size = data.size();
    if (size < sizeof kPngSignature || std::memcmp(data.data(), kPngSignature, sizeof kPngSignature) != 0)
        return NotPreset("the file is not a png");
    if (size < kSmallestPresetFile) return NotPreset("the png ends before its first chunk");
    uint64_t position = sizeof kPngSignature;
    for (;;) {
        // Here position + 12 <= size, so the length and type can be read.
        const uint64_t length = ReadBigEndian32(data, position);
        if (length > size - position - kChunkOverhead) return NotPreset("a png chunk is cut short");
        const char* type = reinterpret_cast<const char*>(data.data() + position + 4);
        const std::span<const uint8_t> chunk = data.subspan(size_t(position + 8), size_t(length));
        uint64_t nul = 0;
        if (std::memcmp(type, "tEXt", 4) == 0) {
            if (HasPresetKeyword(chunk, nul)) {
                xml.text = TextOf(chunk.subspan(size_t(nul + 1)));
                return ReadSucceeded();
            }
        } else if (std::memcmp(type, "iTXt", 4) == 0) {
            // Keyword, NUL, compression flag, method, language, NUL,
            // translated keyword, NUL, text.
            if (HasPresetKeyword(chunk, nul) && nul + 2 < length) {
                const bool compressed = chunk[size_t(nul + 1)] != 0;
                uint64_t text = NulOrEnd(chunk, nul + 3);                 // end of the language tag
                text = NulOrEnd(chunk, text < length ? text + 1 : text);  // end of the translated keyword
                if (text < length) ++text;
                const std::span<const uint8_t> body = chunk.subspan(size_t(text));
                if (!compressed) {
                    xml.text = TextOf(body);
                    return ReadSucceeded();
                }
                return InflatePresetText(work, body, xml);
            }
        } else if (std::memcmp(type, "zTXt", 4) == 0) {
            // Keyword, NUL, method, then the zlib stream.
            if (HasPresetKeyword(chunk, nul) && nul + 1 < length) {
                return InflatePresetText(work, chunk.subspan(size_t(nul + 2)), xml);
            }
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            return NoPresetChunk();
        }
        position += length + kChunkOverhead;
        if (position == size) return NoPresetChunk();
        if (position > size || size - position < kChunkOverhead) return NotPreset("a png chunk is cut short");
    }
}

}  // namespace

ReadResult ExtractPresetXml(WorkAllowance& work, std::span<const uint8_t> data, PresetText& xml) {
    PresetText text;
    if (ReadResult found = FindPresetText(work, data, text); !found) return found;
    // The mapping indexes the text in one scan; that reading is work of the
    // import too, so a bundle that names one huge text again and again stops
    // once the allowance is spent instead of keeping the host busy.
    if (!ChargeImportWork(work, uint64_t(text.text.size())))
        return NotPreset("the \"preset\" text is more than the import may read");
    xml = std::move(text);
    return ReadSucceeded();
}

}  // namespace velmo
