#include "floor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

// stb_image's PNG decoder, compiled here for the bench alone.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace {

uint32_t Le(const uint8_t* at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | at[i];
    return value;
}

uint32_t Be32(const uint8_t* at) {
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
}

// Inflates into a fresh buffer of `size` bytes (raw Deflate when `raw`),
// or a growing one when size is 0; null on failure.
std::unique_ptr<uint8_t[]> Inflate(const uint8_t* data, size_t length, size_t size, bool raw, size_t& produced) {
    z_stream stream{};
    if (inflateInit2(&stream, raw ? -MAX_WBITS : MAX_WBITS) != Z_OK) return nullptr;
    // Growing: from the power of two above four times the stream, as the
    // import starts, so that a large text is not charged doublings the
    // import does not make.
    size_t capacity = size;
    if (capacity == 0) {
        capacity = 65536;
        while (capacity < length * 4) capacity *= 2;
    }
    std::unique_ptr<uint8_t[]> out(new uint8_t[capacity]);
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = uInt(length);
    int status = Z_OK;
    for (;;) {
        stream.next_out = out.get() + stream.total_out;
        stream.avail_out = uInt(capacity - stream.total_out);
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK || stream.total_out < capacity || size) break;
        std::unique_ptr<uint8_t[]> grown(new uint8_t[capacity * 2]);
        std::memcpy(grown.get(), out.get(), capacity);
        out = std::move(grown);
        capacity *= 2;
    }
    produced = stream.total_out;
    inflateEnd(&stream);
    return status == Z_STREAM_END ? std::move(out) : nullptr;
}

// A preset file's "preset" text: inside the file when stored plain, in
// `owner` when inflated.
struct PresetText {
    std::unique_ptr<uint8_t[]> owner;
    std::string_view text;
};

// Finds and, when compressed, inflates the preset text; empty when there is none.
PresetText ReadPresetText(const uint8_t* png, size_t length) {
    PresetText result;
    for (size_t at = 8; at + 12 <= length;) {
        const size_t chunk = Be32(png + at);
        if (chunk > length - at - 12) break;
        const char* data = reinterpret_cast<const char*>(png + at + 8);
        const bool ztxt = std::memcmp(png + at + 4, "zTXt", 4) == 0;
        if ((ztxt || std::memcmp(png + at + 4, "tEXt", 4) == 0) && chunk > 7 && std::memcmp(data, "preset", 7) == 0) {
            if (!ztxt) {
                result.text = std::string_view(data + 7, chunk - 7);
                break;
            }
            size_t produced = 0;
            result.owner = Inflate(png + at + 16, chunk - 8, 0, false, produced);
            if (result.owner)
                result.text = std::string_view(reinterpret_cast<const char*>(result.owner.get()), produced);
            break;
        }
        at += chunk + 12;
    }
    return result;
}

// The value of a <param name="KEY"> up to its </param>, without CDATA.
std::string_view ParamValue(std::string_view text, std::string_view key) {
    const size_t name = text.find("name=\"" + std::string(key) + "\"");
    if (name == std::string_view::npos) return {};
    const size_t open = text.find('>', name), close = text.find("</param>", name);
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return {};
    std::string_view value = text.substr(open + 1, close - open - 1);
    if (value.starts_with("<![CDATA[") && value.ends_with("]]>")) value = value.substr(9, value.size() - 12);
    return value;
}

// The value of ` attribute="..."` inside `text`.
std::string_view AttributeValue(std::string_view text, std::string_view attribute) {
    const std::string opening = " " + std::string(attribute) + "=\"";
    const size_t start = text.find(opening);
    if (start == std::string_view::npos) return {};
    const size_t from = start + opening.size(), end = text.find('"', from);
    return end == std::string_view::npos ? std::string_view() : text.substr(from, end - from);
}

std::string_view FileNameOf(std::string_view path) {
    const size_t slash = path.find_last_of("/\\:");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Decodes standard Base64, skipping bytes outside its alphabet, up to '='.
std::vector<uint8_t> DecodeBase64(std::string_view text) {
    static const auto kValues = [] {
        std::array<int8_t, 256> values;
        values.fill(-1);
        const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (size_t i = 0; i < alphabet.size(); ++i) values[uint8_t(alphabet[i])] = int8_t(i);
        return values;
    }();
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=') break;
        const int8_t value = kValues[uint8_t(c)];
        if (value < 0) continue;
        bits = bits << 6 | uint32_t(value);
        if (++count == 4) {
            out.insert(out.end(), {uint8_t(bits >> 16), uint8_t(bits >> 8), uint8_t(bits)});
            bits = 0;
            count = 0;
        }
    }
    if (count >= 2) out.push_back(uint8_t(bits >> (6 * count - 8)));
    if (count == 3) out.push_back(uint8_t(bits >> 2));
    return out;
}

bool DecodePng(const uint8_t* data, size_t length) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, int(length), &width, &height, &channels, 4);
    stbi_image_free(pixels);
    return pixels != nullptr;
}

// The images presets name, by file name, each with the first Base64 copy a
// preset carries inline (a pattern's), for a name no member holds.
using NamedImages = std::map<std::string, std::string, std::less<>>;

// Adds the images a preset's text names: the brush definition's image (not
// an automatic or vector tip) and, when texturing is on, the pattern.
void AddNamedImages(std::string_view text, NamedImages& named) {
    const std::string_view definition = ParamValue(text, "brush_definition");
    const std::string_view tip = FileNameOf(AttributeValue(definition, "filename"));
    if (AttributeValue(definition, "type") != "auto_brush" && !tip.empty() && !tip.ends_with(".svg")) {
        named.try_emplace(std::string(tip));
    }
    if (ParamValue(text, "Texture/Pattern/Enabled") != "true") return;
    std::string_view pattern = ParamValue(text, "Texture/Pattern/PatternFileName");
    if (pattern.empty()) pattern = ParamValue(text, "Texture/Pattern/Name");
    if (pattern.empty()) return;
    std::string& inline_copy = named[std::string(FileNameOf(pattern))];
    if (inline_copy.empty()) inline_copy = ParamValue(text, "Texture/Pattern/Pattern");
}

struct Member {
    std::string_view name;
    uint32_t method = 0, packed = 0, unpacked = 0, local = 0;
};

// The archive's bytes at an offset: in place when it was read whole, else
// read with pread into `holder` (the sparse floor, which reads only what
// it uses).  Null when the read comes short.
struct Archive {
    const uint8_t* whole = nullptr;
    int file = -1;
    size_t length = 0;

    const uint8_t* At(size_t offset, size_t count, std::unique_ptr<uint8_t[]>& holder) const {
        if (whole != nullptr) return whole + offset;
        holder.reset(new uint8_t[count]);  // not zero-filled
        return pread(file, holder.get(), count, off_t(offset)) == ssize_t(count) ? holder.get() : nullptr;
    }
};

// A member's bytes: the archive's own when stored, else inflated into
// `holder`; null when it does not inflate.
const uint8_t* MemberBytes(const Archive& archive, const Member& member, std::unique_ptr<uint8_t[]>& holder,
                           size_t& length) {
    std::unique_ptr<uint8_t[]> header_holder;
    const uint8_t* header = archive.At(member.local, 30, header_holder);
    if (header == nullptr) return nullptr;
    std::unique_ptr<uint8_t[]> packed_holder;
    const uint8_t* data =
        archive.At(member.local + 30 + Le(header + 26, 2) + Le(header + 28, 2), member.packed, packed_holder);
    length = member.packed;
    if (data == nullptr || member.method != 8) {
        holder = std::move(packed_holder);
        return data;
    }
    holder = Inflate(data, member.packed, member.unpacked, true, length);
    return holder.get();
}

// The archive's directory, looked for as a reader of a file does: the end
// record in the tail, the directory read from its start (into
// `directory_holder` when the archive is not held whole: the members'
// names point into it).
bool ReadDirectory(const Archive& archive, std::unique_ptr<uint8_t[]>& directory_holder, std::vector<Member>& members) {
    const size_t length = archive.length;
    const size_t tail_start = length > 65557 ? length - 65557 : 0;
    std::unique_ptr<uint8_t[]> tail_holder;
    const uint8_t* tail = archive.At(tail_start, length - tail_start, tail_holder);
    if (tail == nullptr) return false;
    size_t end = length - tail_start - 22;
    while (end > 0 && Le(tail + end, 4) != 0x06054b50) --end;
    const size_t directory_start = Le(tail + end + 16, 4);
    if (directory_start > tail_start + end) return false;
    const uint8_t* directory = archive.At(directory_start, tail_start + end - directory_start, directory_holder);
    if (directory == nullptr) return false;
    size_t at = 0;
    for (uint32_t index = 0, total = Le(tail + end + 10, 2); index < total; ++index) {
        const uint8_t* record = directory + at;
        members.push_back({std::string_view(reinterpret_cast<const char*>(record + 46), Le(record + 28, 2)),
                           Le(record + 10, 2), Le(record + 20, 4), Le(record + 24, 4), Le(record + 42, 4)});
        at += 46 + members.back().name.size() + Le(record + 30, 2) + Le(record + 32, 2);
    }
    return true;
}

// A bundle: inflate every preset member and its text, then inflate each
// tip or pattern member the texts name once, decoding it when it is a PNG.
bool BundleFloor(const Archive& archive, int& presets, int& images) {
    std::unique_ptr<uint8_t[]> directory_holder;
    std::vector<Member> members;
    if (!ReadDirectory(archive, directory_holder, members)) return false;
    std::vector<Member> preset_members;
    std::map<std::string_view, Member> images_by_file_name;  // first in directory order wins
    for (const Member& member : members) {
        if (member.name.starts_with("paintoppresets/") && member.name.ends_with(".kpp")) {
            preset_members.push_back(member);
        }
        if (member.name.starts_with("brushes/") || member.name.starts_with("patterns/")) {
            images_by_file_name.emplace(FileNameOf(member.name), member);
        }
    }
    NamedImages named;
    for (const Member& member : preset_members) {
        std::unique_ptr<uint8_t[]> holder;
        size_t produced = 0;
        const uint8_t* data = MemberBytes(archive, member, holder, produced);
        if (data == nullptr) continue;
        AddNamedImages(ReadPresetText(data, produced).text, named);
        ++presets;
    }
    for (const auto& [name, inline_copy] : named) {
        const auto found = images_by_file_name.find(name);
        if (found == images_by_file_name.end()) {
            // Copies are often encoded twice.
            std::vector<uint8_t> bytes = DecodeBase64(inline_copy);
            if (bytes.size() > 4 && std::memcmp(bytes.data(), "\x89PNG", 4) != 0) {
                bytes = DecodeBase64(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            }
            if (!bytes.empty() && DecodePng(bytes.data(), bytes.size())) ++images;
            continue;
        }
        std::unique_ptr<uint8_t[]> holder;
        size_t produced = 0;
        const uint8_t* data = MemberBytes(archive, found->second, holder, produced);
        if (data != nullptr && name.ends_with(".png") && DecodePng(data, produced)) ++images;
    }
    return true;
}

// The grey planes a floor keeps, as an import's result holds its brushes'
// pixels until it is released, within the pixels one import may keep.
constexpr size_t kKeptPixelAllowance = size_t(256) << 20;
std::vector<std::unique_ptr<uint8_t[]>> kept_planes;
size_t kept_pixels = 0;

void StartKeeping() {
    kept_planes.clear();
    kept_pixels = 0;
}

// A plane of `pixels` bytes to write and keep, or null once the allowance
// would be passed.
uint8_t* KeepPlane(size_t pixels) {
    if (pixels > kKeptPixelAllowance - kept_pixels) return nullptr;
    kept_pixels += pixels;
    kept_planes.emplace_back(new uint8_t[pixels]);
    return kept_planes.back().get();
}

// A binary property list read through once: the trailer, the offset table
// and every object's marker and length.  Returns the objects read.
size_t ReadBinaryPlist(const uint8_t* data, size_t length) {
    if (length < 40 || std::memcmp(data, "bplist00", 8) != 0) return 0;
    const uint8_t* trailer = data + length - 32;
    const uint32_t offset_size = trailer[6];
    auto big = [](const uint8_t* at, uint32_t bytes) {
        uint64_t value = 0;
        for (uint32_t i = 0; i < bytes; ++i) value = value << 8 | at[i];
        return value;
    };
    const uint64_t objects = big(trailer + 8, 8), table = big(trailer + 24, 8);
    if (offset_size == 0 || table > length || objects > (length - table) / offset_size) return 0;
    size_t read = 0;
    for (uint64_t i = 0; i < objects; ++i) {
        const uint64_t offset = big(data + table + i * offset_size, offset_size);
        if (offset >= length) continue;
        const uint8_t marker = data[offset];
        uint64_t count = marker & 0x0F;
        if (count == 0x0F && offset + 2 < length) count = big(data + offset + 2, 1u << (data[offset + 1] & 0x0F));
        read += count > length - offset ? 0 : 1;  // a length within the list
    }
    return read;
}

// A Procreate brush set: unpack brushset.plist and each brush's archive and
// read them as property lists; unpack and decode each Shape.png and
// Grain.png once, into a kept grey plane.
bool ProcreateFloor(const Archive& archive, int& presets, int& images) {
    std::unique_ptr<uint8_t[]> directory_holder;
    std::vector<Member> members;
    if (!ReadDirectory(archive, directory_holder, members)) return false;
    StartKeeping();
    for (const Member& member : members) {
        const bool list = member.name.ends_with("brushset.plist") || member.name.ends_with("Brush.archive");
        const bool image = member.name.ends_with("/Shape.png") || member.name.ends_with("/Grain.png");
        // Once the allowance is spent, no image is unpacked: an import
        // could keep none of it.
        if ((!list && !image) || (image && kept_pixels == kKeptPixelAllowance)) continue;
        std::unique_ptr<uint8_t[]> holder;
        size_t produced = 0;
        const uint8_t* data = MemberBytes(archive, member, holder, produced);
        if (data == nullptr) continue;
        if (list) {
            if (ReadBinaryPlist(data, produced) > 0 && member.name.ends_with("Brush.archive")) ++presets;
            continue;
        }
        int width = 0, height = 0, channels = 0;
        stbi_uc* pixels = stbi_load_from_memory(data, int(produced), &width, &height, &channels, 0);
        if (pixels == nullptr) continue;
        const size_t count = size_t(width) * size_t(height);
        uint8_t* grey = KeepPlane(count);
        if (grey != nullptr) {
            for (size_t i = 0; i < count; ++i) grey[i] = pixels[i * size_t(channels)];
            ++images;
        }
        stbi_image_free(pixels);
    }
    return true;
}

// A bottom-up 24-bit BMP: every pixel to grey once, into a plane written whole.
bool BitmapFloor(const uint8_t* bmp, size_t length, int& images) {
    if (length < 54 || Le(bmp + 28, 2) != 24) return false;
    const size_t width = Le(bmp + 18, 4), height = Le(bmp + 22, 4), offset = Le(bmp + 10, 4);
    const size_t stride = (width * 3 + 3) / 4 * 4;
    if (offset > length || height * stride > length - offset) return false;
    std::unique_ptr<uint8_t[]> grey(new uint8_t[width * height]);
    for (size_t y = 0; y < height; ++y) {
        const uint8_t* in = bmp + offset + (height - 1 - y) * stride;
        uint8_t* out = grey.get() + y * width;
        for (size_t x = 0; x < width; ++x, in += 3) out[x] = uint8_t((77u * in[2] + 150u * in[1] + 29u * in[0]) >> 8);
    }
    volatile uint8_t keep = grey[width * height / 2];  // the plane is used
    (void)keep;
    ++images;
    return true;
}

// A MyPaint brush: its JSON parsed by the parser the import uses, every
// event taken and nothing kept.
struct IgnoreEvents : nlohmann::json_sax<nlohmann::json> {
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

bool MyPaintFloor(const uint8_t* data, size_t length, int& presets) {
    const std::string_view text(reinterpret_cast<const char*>(data), length);
    IgnoreEvents events;
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &events)) return false;
    ++presets;
    return true;
}

uint32_t Be16(const uint8_t* at) { return uint32_t(at[0]) << 8 | at[1]; }

// PackBits rows (a u16 packed length per row, then the rows) into `out`:
// runs by memset, literals by memcpy.  `step` 2 keeps a 16-bit sample's
// high byte.  False when the rows do not fill the image.
bool UnpackBitsRows(const uint8_t* data, size_t length, size_t rows, size_t row_bytes, uint32_t step, uint8_t* out) {
    if (rows * 2 > length) return false;
    const uint8_t* lengths = data;
    const uint8_t* at = data + rows * 2;
    const uint8_t* end = data + length;
    std::vector<uint8_t> wide(step == 1 ? 0 : row_bytes);
    for (size_t y = 0; y < rows; ++y) {
        const uint8_t* row_end = at + Be16(lengths + 2 * y);
        if (row_end > end) return false;
        uint8_t* row = step == 1 ? out + y * row_bytes : wide.data();
        size_t x = 0;
        while (at < row_end) {
            const int n = *at++;
            if (n < 128) {
                const size_t count = size_t(n) + 1;
                if (x + count > row_bytes || at + count > row_end) return false;
                std::memcpy(row + x, at, count);
                at += count;
                x += count;
            } else if (n > 128) {
                const size_t count = size_t(257 - n);
                if (x + count > row_bytes || at == row_end) return false;
                std::memset(row + x, *at++, count);
                x += count;
            }
        }
        if (x != row_bytes) return false;
        if (step != 1) {
            for (size_t i = 0; i < row_bytes / 2; ++i) out[y * (row_bytes / 2) + i] = wide[2 * i];
        }
    }
    return true;
}

// One channel of `width` x `height` samples at `data` into `out`.
bool AbrChannel(const uint8_t* data, size_t length, size_t width, size_t height, uint32_t depth, uint32_t compression,
                uint8_t* out) {
    const uint32_t step = depth == 16 ? 2 : 1;
    if (compression == 1) return UnpackBitsRows(data, length, height, width * step, step, out);
    if (width * height * step > length) return false;
    if (step == 1) {
        std::memcpy(out, data, width * height);
    } else {
        for (size_t i = 0; i < width * height; ++i) out[i] = data[2 * i];
    }
    return true;
}

// The next entry of a "samp" or "patt" section: a u32 length, then that
// many bytes, padded to 4; false at the end or when one runs past it.
bool NextEntry(const uint8_t*& at, const uint8_t* end, const uint8_t*& entry, const uint8_t*& entry_end) {
    if (end - at < 4) return false;
    const size_t length = Be32(at);
    entry = at + 4;
    if (length > size_t(end - entry)) return false;
    entry_end = entry + length;
    at = entry + ((length + 3) & ~size_t(3));
    if (at > end) at = end;
    return true;
}

// "samp" entries: u32 length, Pascal ID, preamble, rectangle, depth,
// compression, one channel; each decoded once.
void AbrTips(const uint8_t* at, const uint8_t* end, uint32_t subversion, int& images) {
    const size_t preamble = subversion == 1 ? 10 : 264;
    const uint8_t *entry = nullptr, *entry_end = nullptr;
    while (NextEntry(at, end, entry, entry_end)) {
        const uint8_t* header = entry + 1 + entry[0] + preamble;
        if (header + 19 > entry_end) continue;
        const size_t height = Be32(header + 8) - Be32(header), width = Be32(header + 12) - Be32(header + 4);
        uint8_t* plane = KeepPlane(width * height);
        if (plane != nullptr && AbrChannel(header + 19, size_t(entry_end - header - 19), width, height,
                                           Be16(header + 16), header[18], plane)) {
            ++images;
        }
    }
}

// "patt" entries: grey, indexed or RGB channels, each pattern turned grey
// once (the RGB or palette colours by 77, 150 and 29 of 256).
void AbrPatterns(const uint8_t* at, const uint8_t* end, int& images) {
    const uint8_t *entry = nullptr, *entry_end = nullptr;
    while (NextEntry(at, end, entry, entry_end)) {
        const uint32_t mode = Be32(entry + 4);
        const size_t height = Be16(entry + 8), width = Be16(entry + 10);
        const uint8_t* p = entry + 16 + 2 * size_t(Be32(entry + 12));
        p += 1 + p[0];  // the ID
        const uint8_t* palette = p;
        if (mode == 2) p += 768 + 4;
        p += 4 + 4 + 16;
        const uint32_t slots = Be32(p);
        p += 4;
        const size_t pixels = width * height, wanted = mode == 3 ? 3 : 1;
        std::unique_ptr<uint8_t[]> channels(new uint8_t[pixels * wanted]);
        size_t found = 0;
        for (uint32_t slot = 0; slot < slots && found < wanted && p + 4 <= entry_end; ++slot) {
            if (Be32(p) == 0) {
                p += 4;
                continue;
            }
            const size_t channel_length = Be32(p + 4);
            const uint8_t* channel = p + 8;
            p = channel + channel_length;
            if (p > entry_end || channel_length < 23) break;
            if (!AbrChannel(channel + 23, channel_length - 23, width, height, Be16(channel + 20), channel[22],
                            channels.get() + found * pixels)) {
                break;
            }
            ++found;
        }
        if (found != wanted) continue;
        uint8_t* grey = KeepPlane(pixels);
        if (grey == nullptr) continue;
        const uint8_t* c = channels.get();
        if (mode == 3) {
            for (size_t i = 0; i < pixels; ++i)
                grey[i] = uint8_t((77u * c[i] + 150u * c[pixels + i] + 29u * c[2 * pixels + i]) >> 8);
        } else if (mode == 2) {
            uint8_t lumas[256];
            for (size_t i = 0; i < 256; ++i)
                lumas[i] = uint8_t((77u * palette[3 * i] + 150u * palette[3 * i + 1] + 29u * palette[3 * i + 2]) >> 8);
            for (size_t i = 0; i < pixels; ++i) grey[i] = lumas[c[i]];
        } else {
            std::memcpy(grey, c, pixels);
        }
        ++images;
    }
}

// A Photoshop brush file of version 6 or later: the sections read in turn,
// every tip and pattern decoded once; the presets' descriptor is not read.
bool AbrFloor(const uint8_t* data, size_t length, int& presets, int& images) {
    const uint32_t version = Be16(data), subversion = Be16(data + 2);
    if (version < 6 || length < 4) return false;
    StartKeeping();
    const uint8_t* at = data + 4;
    const uint8_t* end = data + length;
    while (end - at >= 12 && std::memcmp(at, "8BIM", 4) == 0) {
        const uint8_t* key = at + 4;
        const size_t section_length = Be32(at + 8);
        const uint8_t* section = at + 12;
        if (section_length > size_t(end - section)) return false;
        at = section + section_length;
        if (std::memcmp(key, "samp", 4) == 0) AbrTips(section, at, subversion, images);
        if (std::memcmp(key, "patt", 4) == 0) AbrPatterns(section, at, images);
        if (std::memcmp(key, "desc", 4) == 0) ++presets;
        while ((at - data) % 4 != 0 && end - at >= 4 && std::memcmp(at, "8BIM", 4) != 0) ++at;
    }
    return true;
}

}  // namespace

bool RunFloor(const std::string& path, int& presets, int& images, bool sparse) {
    presets = images = 0;
    if (sparse) {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat info;
        const bool sized = fstat(fd, &info) == 0 && info.st_size >= 22;
        const Archive archive{nullptr, fd, size_t(info.st_size)};
        const bool procreate = path.ends_with(".brushset") || path.ends_with(".brush");
        const bool done =
            sized && (procreate ? ProcreateFloor(archive, presets, images) : BundleFloor(archive, presets, images));
        close(fd);
        return done;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::fseek(file, 0, SEEK_END);
    const long length = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size_t(length)]);  // not zero-filled
    const bool read = std::fread(bytes.get(), 1, size_t(length), file) == size_t(length);
    std::fclose(file);
    if (!read || length < 22) return false;
    const uint8_t* data = bytes.get();
    if (path.ends_with(".brushset") || path.ends_with(".brush"))
        return ProcreateFloor({data, -1, size_t(length)}, presets, images);
    if (std::memcmp(data, "PK", 2) == 0) return BundleFloor({data, -1, size_t(length)}, presets, images);
    if (std::memcmp(data, "BM", 2) == 0) return BitmapFloor(data, size_t(length), images);
    if (path.ends_with(".myb")) return MyPaintFloor(data, size_t(length), presets);
    if (path.ends_with(".abr")) return AbrFloor(data, size_t(length), presets, images);
    if (std::memcmp(data, "\x89PNG", 4) != 0) return false;
    presets = ReadPresetText(data, size_t(length)).text.empty() ? 0 : 1;
    return true;
}
