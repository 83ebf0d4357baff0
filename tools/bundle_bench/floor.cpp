#include "floor.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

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
    size_t capacity = size ? size : 65536;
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

// Inflates the compressed "preset" text of a preset file, if it has one.
void InflatePresetText(const uint8_t* png, size_t length) {
    for (size_t at = 8; at + 12 <= length;) {
        const size_t chunk = Be32(png + at);
        if (chunk > length - at - 12) return;
        const uint8_t* data = png + at + 8;
        const bool ztxt = std::memcmp(png + at + 4, "zTXt", 4) == 0;
        if ((ztxt || std::memcmp(png + at + 4, "tEXt", 4) == 0) && chunk > 7 && std::memcmp(data, "preset", 7) == 0) {
            size_t produced = 0;
            if (ztxt) Inflate(data + 8, chunk - 8, 0, false, produced);
            return;
        }
        at += chunk + 12;
    }
}

}  // namespace

bool RunFloor(const std::string& path, int& presets, int& images) {
    presets = images = 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::fseek(file, 0, SEEK_END);
    const long length = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size_t(length)]);  // not zero-filled
    const bool read = std::fread(bytes.get(), 1, size_t(length), file) == size_t(length);
    std::fclose(file);
    if (!read || length < 22) return false;
    const uint8_t* archive = bytes.get();
    long end = length - 22;
    while (end > 0 && Le(archive + end, 4) != 0x06054b50) --end;
    size_t at = Le(archive + end + 16, 4);
    for (uint32_t index = 0, total = Le(archive + end + 10, 2); index < total; ++index) {
        const std::string_view name(reinterpret_cast<const char*>(archive + at + 46), Le(archive + at + 28, 2));
        const uint32_t method = Le(archive + at + 10, 2), packed = Le(archive + at + 20, 4);
        const uint32_t unpacked = Le(archive + at + 24, 4), local = Le(archive + at + 42, 4);
        at += 46 + name.size() + Le(archive + at + 30, 2) + Le(archive + at + 32, 2);
        const bool preset = name.starts_with("paintoppresets/"),
                   image = name.ends_with(".png") && (name.starts_with("brushes/") || name.starts_with("patterns/"));
        if (!preset && !image) continue;
        const uint8_t* data = archive + local + 30 + Le(archive + local + 26, 2) + Le(archive + local + 28, 2);
        std::unique_ptr<uint8_t[]> member;
        size_t produced = packed;
        if (method == 8) {
            member = Inflate(data, packed, unpacked, true, produced);
            if (!member) continue;
            data = member.get();
        }
        if (preset) {
            InflatePresetText(data, produced);
            ++presets;
        } else {
            int width = 0, height = 0, channels = 0;
            stbi_uc* pixels = stbi_load_from_memory(data, int(produced), &width, &height, &channels, 4);
            if (pixels != nullptr) ++images;
            stbi_image_free(pixels);
        }
    }
    return true;
}
