// Builders for test files.  Each returns the bytes of one small file; the
// comment on each says what its bytes mean.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<uint8_t>;

// ---- GIMP tips -----------------------------------------------------------
// A GIMP brush: 28-byte big-endian header (header size, version, width,
// height, bytes per pixel, "GIMP", spacing in percent), the name plus a
// NUL when a name is given, then the pixels.
Bytes GimpBrush(uint32_t width, uint32_t height, uint32_t bytes_per_pixel, const Bytes& pixels,
                const std::string& name = "", uint32_t version = 2, uint32_t spacing = 25);
// A GIMP pattern: 24-byte big-endian header (header size, version, width,
// height, bytes per pixel, "GPAT"), the name and its NUL, then the pixels.
Bytes GimpPattern(uint32_t width, uint32_t height, uint32_t bytes_per_pixel, const Bytes& pixels,
                  const std::string& name = "pattern", uint32_t version = 1);
// A hose: name line, parameter line, then the tips one after another.
Bytes GimpHose(const std::string& name, const std::string& parameters, const std::vector<Bytes>& tips);
// A parametric brush: its values as text, each line ended by `ending`.
Bytes GimpParametric(const std::vector<std::string>& lines, const std::string& ending = "\n");

// ---- PNG and zlib (through stb_image_write) -----------------------------
// channels: 1 grey, 2 grey+alpha, 3 RGB, 4 RGBA; pixels row-major.
Bytes EncodePng(int width, int height, int channels, const Bytes& pixels);
// A complete zlib stream (RFC 1950) of `data`.
Bytes ZlibCompress(const Bytes& data);
// The same data as a raw Deflate stream: the zlib stream without its
// 2-byte header and 4-byte Adler-32 trailer.
Bytes RawDeflate(const Bytes& data);

// ---- Krita presets -----------------------------------------------------
// The text of the setting `key` in a preset's XML, CDATA taken out and
// blanks trimmed; `fallback` when the preset has no such setting.
std::string PresetSetting(const std::string& xml, const std::string& key, const std::string& fallback = "");

// ---- bytes and files ----------------------------------------------------
Bytes BytesOf(const std::string& text);
// The whole file at `path`; empty when it does not open.
Bytes FileBytes(const std::filesystem::path& path);
void AppendBigEndian32(Bytes& out, uint32_t value);
void AppendLittleEndian16(Bytes& out, uint16_t value);
void AppendLittleEndian32(Bytes& out, uint32_t value);

// A fresh folder under the system's temporary folder, removed with
// everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Writes `bytes` to `relative` below the folder, making folders on the
    // way; returns the full path as UTF-8.
    std::string Write(const std::string& relative, const Bytes& bytes) const;

private:
    std::filesystem::path path_;
};

}  // namespace fixtures
