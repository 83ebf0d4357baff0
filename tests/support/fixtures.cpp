/*
 * Builds small binary files in memory for tests and puts them on disk when a test needs a path.
 * The append helpers add integers of a fixed byte order to the end of a growing buffer, and the
 * GIMP builders call them in the order of the header fields, so moving one call changes the
 * format. TempDir owns a uniquely named folder from construction to destruction, so a path that
 * Write returns is good only while that object lives.
 */
#include "fixtures.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace fixtures {

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes FileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

void AppendBigEndian32(Bytes& out, uint32_t value) {
    // The highest byte goes first: 0x01020304 is appended as 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

void AppendLittleEndian16(Bytes& out, uint16_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void AppendLittleEndian32(Bytes& out, uint32_t value) {
    for (int shift = 0; shift <= 24; shift += 8) out.push_back(uint8_t(value >> shift));
}

Bytes GimpBrush(uint32_t width, uint32_t height, uint32_t bytes_per_pixel, const Bytes& pixels, const std::string& name,
                uint32_t version, uint32_t spacing) {
    Bytes out;
    // The size covers the name and its NUL, so it is also the offset of the pixels: "ab" gives 28
    // + 3 = 31, and an empty name leaves no NUL and gives 28.
    uint32_t header_size = 28 + (name.empty() ? 0 : uint32_t(name.size()) + 1);
    AppendBigEndian32(out, header_size);
    AppendBigEndian32(out, version);
    AppendBigEndian32(out, width);
    AppendBigEndian32(out, height);
    AppendBigEndian32(out, bytes_per_pixel);
    out.insert(out.end(), {'G', 'I', 'M', 'P'});
    AppendBigEndian32(out, spacing);
    if (!name.empty()) {
        out.insert(out.end(), name.begin(), name.end());
        out.push_back(0);
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

Bytes GimpPattern(uint32_t width, uint32_t height, uint32_t bytes_per_pixel, const Bytes& pixels,
                  const std::string& name, uint32_t version) {
    Bytes out;
    // Unlike a brush, a pattern keeps its NUL even when the name is empty, which makes the
    // smallest header 25 bytes.
    AppendBigEndian32(out, 24 + uint32_t(name.size()) + 1);
    AppendBigEndian32(out, version);
    AppendBigEndian32(out, width);
    AppendBigEndian32(out, height);
    AppendBigEndian32(out, bytes_per_pixel);
    out.insert(out.end(), {'G', 'P', 'A', 'T'});
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

Bytes GimpHose(const std::string& name, const std::string& parameters, const std::vector<Bytes>& tips) {
    Bytes out = BytesOf(name + "\n" + parameters + "\n");
    for (const Bytes& tip : tips) out.insert(out.end(), tip.begin(), tip.end());
    return out;
}

Bytes GimpParametric(const std::vector<std::string>& lines, const std::string& ending) {
    std::string text;
    for (const std::string& line : lines) text += line + ending;
    return BytesOf(text);
}

Bytes RawDeflate(const Bytes& data) {
    Bytes zlib = ZlibCompress(data);
    return Bytes(zlib.begin() + 2, zlib.end() - 4);
}

TempDir::TempDir() {
    std::random_device random;
    // create_directory returns false when the folder already exists, and then another random
    // number is tried. path_ is set only after a successful creation, so the destructor removes
    // only a folder this object made.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate =
            std::filesystem::temp_directory_path() / ("velmo-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("no temporary folder");
}

TempDir::~TempDir() {
    // Passing an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& relative, const Bytes& bytes) const {
    std::filesystem::path full = path_ / relative;  // bytes on POSIX
    std::filesystem::create_directories(full.parent_path());
    std::ofstream file(full, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return full.string();
}

std::string PresetSetting(const std::string& xml, const std::string& key, const std::string& fallback) {
    // The closing quote is part of the search, so the key "size" does not match a setting named
    // "sizeX".
    const size_t param = xml.find("name=\"" + key + "\"");
    if (param == std::string::npos) return fallback;
    const size_t start = xml.find('>', param) + 1;
    std::string value = xml.substr(start, xml.find("</param>", start) - start);
    // 9 is the length of the CDATA opening. With the one-character value 5, the closing marker is
    // found at 10, and 10 - 9 leaves one character.
    if (value.starts_with("<![CDATA[")) value = value.substr(9, value.rfind("]]>") - 9);
    const size_t first = value.find_first_not_of(" \t\r\n");
    // A setting that is present but blank gives an empty string, not the fallback.
    if (first == std::string::npos) return "";
    return value.substr(first, value.find_last_not_of(" \t\r\n") + 1 - first);
}

}  // namespace fixtures
