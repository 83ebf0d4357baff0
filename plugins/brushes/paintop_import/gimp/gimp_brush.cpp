#include "paintop_import/gimp/gimp_brush.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "codecs/image_decoders.h"
#include "common/import_limits.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/plane_operations.h"

namespace velmo {

namespace {

constexpr uint64_t kGimpHeaderMinimum = 28;
// Version 1 lacks the magic and the spacing, and its name follows at 20.
constexpr uint64_t kGimpVersion1Header = 20;
constexpr uint32_t kGimpVersion1Spacing = 25;
constexpr uint64_t kGimpSpacingOffset = 24;

// Darkness times alpha: what a grey tip, or a colour tip read as a mask,
// paints.
uint8_t DarknessTimesAlpha(uint32_t grey, uint32_t alpha) { return uint8_t((255 - grey) * alpha / 255); }

bool IsGrey(uint8_t r, uint8_t g, uint8_t b) { return r == g && g == b; }

bool IsBlank(const GrayPlane& plane) {
    return std::all_of(plane.pixels.begin(), plane.pixels.end(), [](uint8_t v) { return v == 0; });
}

// The header's size as far as the version decides it: 20 for version 1,
// 28 for later ones, 0 for a header that is not a GIMP brush's.
uint64_t FixedHeaderSize(std::span<const uint8_t> bytes, uint64_t p) {
    const uint64_t left = bytes.size() - p;
    if (left < kGimpVersion1Header) return 0;
    const uint32_t version = ReadBigEndian32(bytes, p + 4);
    if (version == 1) return kGimpVersion1Header;
    if (version < 2 || left < kGimpHeaderMinimum || std::memcmp(bytes.data() + p + 20, "GIMP", 4) != 0) return 0;
    return kGimpHeaderMinimum;
}

}  // namespace

bool ReadGimpBrush(std::span<const uint8_t> bytes, uint64_t& position, GrayPlane& plane, std::string* name,
                   TipCoverage coverage) {
    const uint64_t length = bytes.size();
    const uint64_t p = position;
    if (p > length) return false;
    const uint64_t fixed = FixedHeaderSize(bytes, p);
    if (fixed == 0) return false;
    const uint64_t header_size = ReadBigEndian32(bytes, p);
    if (header_size < fixed) return false;
    const uint32_t width = ReadBigEndian32(bytes, p + 8);
    const uint32_t height = ReadBigEndian32(bytes, p + 12);
    if (width == 0 || width > kMaxTipSide || height == 0 || height > kMaxTipSide) return false;
    const uint32_t bytes_per_pixel = ReadBigEndian32(bytes, p + 16);
    if (bytes_per_pixel != 1 && bytes_per_pixel != 4) return false;
    if (header_size > length - p) return false;
    if (name != nullptr && header_size > fixed) {
        const char* text = reinterpret_cast<const char*>(bytes.data() + p + fixed);
        size_t field = size_t(header_size - fixed);
        const void* nul = std::memchr(text, 0, field);
        name->assign(text, nul ? size_t(static_cast<const char*>(nul) - text) : field);
    }
    const uint64_t pixel_count = uint64_t(width) * height;
    const uint64_t end = p + header_size + bytes_per_pixel * pixel_count;
    if (end > length) return false;

    PlanePixels grey(static_cast<size_t>(pixel_count));
    const uint8_t* source = bytes.data() + p + header_size;
    uint8_t* out = grey.data();
    if (bytes_per_pixel == 1) {
        std::memcpy(out, source, grey.size());
    } else {
        // A tip drawn in greys only is a mask whatever the flag says,
        // unless its grey is a lightness.
        bool all_grey = coverage != TipCoverage::Alpha;
        for (size_t i = 0; i < grey.size() && all_grey; ++i) {
            all_grey = IsGrey(source[4 * i], source[4 * i + 1], source[4 * i + 2]);
        }
        const bool as_mask = coverage == TipCoverage::ColourAsMask;
        for (size_t i = 0; i < grey.size(); ++i) {
            const uint8_t* rgba = source + 4 * i;
            out[i] = all_grey  ? DarknessTimesAlpha(rgba[0], rgba[3])
                     : as_mask ? DarknessTimesAlpha(Luma(rgba[0], rgba[1], rgba[2]), rgba[3])
                               : rgba[3];
        }
    }
    plane.width = int32_t(width);
    plane.height = int32_t(height);
    plane.pixels = std::move(grey);
    position = end;
    return true;
}

bool ReadGimpHose(std::span<const uint8_t> bytes, GrayPlane& plane, std::string* name, int32_t* tip_count,
                  TipCoverage coverage, int32_t* frame) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t first_line_end = text.find('\n');
    if (first_line_end == std::string_view::npos) return false;
    if (name != nullptr) name->assign(text.substr(0, first_line_end));
    size_t second_line_end = text.find('\n', first_line_end + 1);
    if (second_line_end == std::string_view::npos) return false;
    const std::string_view parameters = text.substr(first_line_end + 1, second_line_end - first_line_end - 1);
    const int32_t count = int32_t(ReadIntegerPrefix(parameters, 0, int64_t(kMaxHoseTips)));
    if (tip_count != nullptr) *tip_count = count;
    uint64_t position = second_line_end + 1;
    if (!ReadGimpBrush(bytes, position, plane, nullptr, coverage)) return false;
    if (frame != nullptr) *frame = 0;
    // A hose that fades in starts with blank tips; the first one that
    // paints stands for it.  Each tip read moves past its own bytes.
    for (int32_t i = 1; i < count && IsBlank(plane); ++i) {
        GrayPlane next;
        if (!ReadGimpBrush(bytes, position, next, nullptr, coverage)) break;
        if (IsBlank(next)) continue;
        plane = std::move(next);
        if (frame != nullptr) *frame = i;
    }
    return true;
}

static bool LoadPngTip(WorkAllowance& work, std::string_view file_name, std::span<const uint8_t> bytes,
                       GrayPlane& plane, std::string* name, TipCoverage coverage) {
    DecodedPng image;
    if (!DecodePng(work, bytes, image)) return false;
    PlanePixels grey(size_t(image.width) * size_t(image.height));
    uint8_t* out = grey.data();
    // A tip in greys only is its darkness times its alpha; a colour tip
    // with any transparency is its alpha, an opaque one its darkness.  A
    // lightness tip with any transparency is its alpha.  Transparency is
    // looked for only where it decides.
    const bool lightness = coverage == TipCoverage::Alpha;
    const bool lightness_transparent = lightness && AnyTransparent(image);
    if (lightness_transparent) {
        ForEachRgba(image, [out](size_t i, uint8_t, uint8_t, uint8_t, uint8_t a) { out[i] = a; });
    } else if (AllGrey(image)) {
        ForEachRgba(image,
                    [out](size_t i, uint8_t r, uint8_t, uint8_t, uint8_t a) { out[i] = DarknessTimesAlpha(r, a); });
    } else if (lightness ? lightness_transparent : AnyTransparent(image)) {
        ForEachRgba(image, [out](size_t i, uint8_t, uint8_t, uint8_t, uint8_t a) { out[i] = a; });
    } else {
        ForEachRgba(image, [out](size_t i, uint8_t r, uint8_t g, uint8_t b, uint8_t) {
            out[i] = uint8_t(255 - Luma(r, g, b));
        });
    }
    plane.width = image.width;
    plane.height = image.height;
    plane.pixels = std::move(grey);
    if (name != nullptr) *name = FileStemOf(file_name);
    return true;
}

std::optional<uint32_t> GimpTipSpacing(std::string_view file_name, std::span<const uint8_t> bytes) {
    const std::string extension = FileExtensionOf(file_name);
    uint64_t start = 0;
    if (extension == "gih") {
        // The first tip follows the name line and the parameter line.
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        const size_t first_line_end = text.find('\n');
        if (first_line_end == std::string_view::npos) return std::nullopt;
        const size_t second_line_end = text.find('\n', first_line_end + 1);
        if (second_line_end == std::string_view::npos) return std::nullopt;
        start = second_line_end + 1;
    } else if (extension != "gbr") {
        return std::nullopt;
    }
    if (bytes.size() < start || bytes.size() - start < kGimpVersion1Header) return std::nullopt;
    if (ReadBigEndian32(bytes, start + 4) == 1) return kGimpVersion1Spacing;
    if (bytes.size() - start < kGimpHeaderMinimum) return std::nullopt;
    return ReadBigEndian32(bytes, start + kGimpSpacingOffset);
}

bool LoadTipImage(WorkAllowance& work, std::string_view file_name, std::span<const uint8_t> bytes, GrayPlane& plane,
                  std::string* name, int32_t* tip_count, TipCoverage coverage, int32_t* frame) {
    if (tip_count != nullptr) *tip_count = 1;
    if (frame != nullptr) *frame = 0;
    std::string extension = FileExtensionOf(file_name);
    if (extension == "gih") return ReadGimpHose(bytes, plane, name, tip_count, coverage, frame);
    if (extension == "gbr") {
        uint64_t position = 0;
        return ReadGimpBrush(bytes, position, plane, name, coverage);
    }
    if (extension == "png") return LoadPngTip(work, file_name, bytes, plane, name, coverage);
    return false;
}

}  // namespace velmo
