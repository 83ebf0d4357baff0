/*
 * Turns a GIMP brush, a GIMP hose or a PNG into one grey plane in which 255 is full paint.
 * LoadTipImage picks the reader by file extension. The hose reader steps over two text lines, then
 * runs ReadGimpBrush on one tip after another, sharing a position that a successful read moves to
 * the next tip. Readers store the plane last, so a refusal leaves the caller's plane alone.
 * GimpTipSpacing parses the header by itself, apart from the pixel readers.
 */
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

// Five 32-bit fields take 20 bytes, then come the magic at 20 and the spacing at 24, so a later
// version's name starts at 28.
constexpr uint64_t kGimpHeaderMinimum = 28;
// Version 1 lacks the magic and the spacing, and its name follows at 20.
constexpr uint64_t kGimpVersion1Header = 20;
constexpr uint32_t kGimpVersion1Spacing = 25;
constexpr uint64_t kGimpSpacingOffset = 24;

// Darkness times alpha: what a grey tip, or a colour tip read as a mask,
// paints.
uint8_t DarknessTimesAlpha(uint32_t grey, uint32_t alpha) { return uint8_t((255 - grey) * alpha / 255); }

bool IsGrey(uint8_t r, uint8_t g, uint8_t b) { return r == g && g == b; }

// A plane without pixels counts as blank too.
bool IsBlank(const GrayPlane& plane) {
    return std::all_of(plane.pixels.begin(), plane.pixels.end(), [](uint8_t v) { return v == 0; });
}

// ReadGimpHose inserts its own words at this prefix's length, so a refusal from ReadGimpBrush has
// to begin with exactly this text.
constexpr std::string_view kNotGimpBrush = "not a GIMP brush: ";

ReadResult NotGimpBrush(std::string_view why) { return FormatError(std::string(kNotGimpBrush) + std::string(why)); }

std::string Count(uint64_t value) { return DecimalText(int64_t(value)); }

// "<what needs> <n> bytes, the file has <m> byte(s) left"
ReadResult CutShort(std::string_view what_needs, uint64_t needed, uint64_t left) {
    return NotGimpBrush(std::string(what_needs) + " " + Count(needed) + " bytes, the file has " + Count(left) +
                        (left == 1 ? " byte left" : " bytes left"));
}

// The header's size as far as the version decides it: 20 for version 1,
// 28 for later ones; the reason when the header is not a GIMP brush's.
ReadResult FixedHeaderSize(std::span<const uint8_t> bytes, uint64_t p, uint64_t& fixed) {
    // The caller has made sure that p is not past the end; otherwise this unsigned difference
    // would wrap to a huge count.
    const uint64_t left = bytes.size() - p;
    if (left < kGimpVersion1Header) return CutShort("the header needs", kGimpVersion1Header, left);
    // The version lies within the first 20 bytes, so it can be read before the longer header is
    // asked for. A version 1 brush with only 24 bytes left passes here.
    const uint32_t version = ReadBigEndian32(bytes, p + 4);
    if (version == 1) {
        fixed = kGimpVersion1Header;
        return ReadSucceeded();
    }
    if (version < 2) return NotGimpBrush("the version is 0");
    if (left < kGimpHeaderMinimum) return CutShort("the header needs", kGimpHeaderMinimum, left);
    if (std::memcmp(bytes.data() + p + 20, "GIMP", 4) != 0) return NotGimpBrush("the magic is not \"GIMP\"");
    fixed = kGimpHeaderMinimum;
    return ReadSucceeded();
}

}  // namespace

ReadResult ReadGimpBrush(std::span<const uint8_t> bytes, uint64_t& position, GrayPlane& plane, std::string* name,
                         TipCoverage coverage) {
    const uint64_t length = bytes.size();
    const uint64_t p = position;
    // A position exactly at the end passes this test and is refused by FixedHeaderSize, with 0
    // bytes left.
    if (p > length) return NotGimpBrush("the tip starts past the end of the file");
    uint64_t fixed = 0;
    if (ReadResult header = FixedHeaderSize(bytes, p, fixed); !header) return header;
    const uint64_t header_size = ReadBigEndian32(bytes, p);
    // From here on header_size - fixed cannot wrap, which the length of the name field relies on.
    if (header_size < fixed) return NotGimpBrush("the header size " + Count(header_size) + " is below " + Count(fixed));
    const uint32_t width = ReadBigEndian32(bytes, p + 8);
    const uint32_t height = ReadBigEndian32(bytes, p + 12);
    if (width == 0 || width > kMaxTipSide || height == 0 || height > kMaxTipSide) {
        return NotGimpBrush("the tip is " + Count(width) + " by " + Count(height) + " pixels, not 1 to " +
                            Count(kMaxTipSide) + " a side");
    }
    const uint32_t bytes_per_pixel = ReadBigEndian32(bytes, p + 16);
    if (bytes_per_pixel != 1 && bytes_per_pixel != 4)
        return NotGimpBrush("the tip has " + Count(bytes_per_pixel) + " bytes per pixel, not 1 or 4");
    // Must come before the name is read, as it keeps the name field inside the file. It also keeps
    // length - p - header_size below from wrapping.
    if (header_size > length - p)
        return NotGimpBrush("the header size " + Count(header_size) + " runs past the end of the file");
    // The name is what lies between the fixed fields and the pixels, up to the first NUL or the
    // whole field without one. With a header size of 34 and 28 fixed bytes the field is 6 bytes,
    // enough for "Chalk" and its NUL. An empty field leaves the caller's string untouched.
    if (name != nullptr && header_size > fixed) {
        const char* text = reinterpret_cast<const char*>(bytes.data() + p + fixed);
        size_t field = size_t(header_size - fixed);
        const void* nul = std::memchr(text, 0, field);
        name->assign(text, nul ? size_t(static_cast<const char*>(nul) - text) : field);
    }
    const uint64_t pixel_count = uint64_t(width) * height;
    const uint64_t pixel_bytes = bytes_per_pixel * pixel_count;
    const uint64_t end = p + header_size + pixel_bytes;
    // Tested before the plane is allocated, so a short file that claims a large tip costs no
    // memory. A 10 by 10 tip of 4 bytes per pixel after a 34-byte header at position 0 ends at 34
    // + 400 = 434.
    if (end > length) return CutShort("the pixels need", pixel_bytes, length - p - header_size);

    PlanePixels grey(static_cast<size_t>(pixel_count));
    const uint8_t* source = bytes.data() + p + header_size;
    uint8_t* out = grey.data();
    // One byte per pixel is coverage already and is copied as it is, whatever rule the caller
    // asked for.
    if (bytes_per_pixel == 1) {
        std::memcpy(out, source, grey.size());
    } else {
        // A tip drawn in greys only is a mask whatever the flag says,
        // unless its grey is a lightness.
        bool all_grey = coverage != TipCoverage::Alpha;
        // One coloured pixel settles it and ends the scan. Under the Alpha rule the flag starts
        // false and no pixel is looked at.
        for (size_t i = 0; i < grey.size() && all_grey; ++i) {
            all_grey = IsGrey(source[4 * i], source[4 * i + 1], source[4 * i + 2]);
        }
        const bool as_mask = coverage == TipCoverage::ColourAsMask;
        for (size_t i = 0; i < grey.size(); ++i) {
            const uint8_t* rgba = source + 4 * i;
            // Grey 55 with alpha 128 paints (255 - 55) * 128 / 255 = 100, rounded down.
            out[i] = all_grey  ? DarknessTimesAlpha(rgba[0], rgba[3])
                     : as_mask ? DarknessTimesAlpha(Luma(rgba[0], rgba[1], rgba[2]), rgba[3])
                               : rgba[3];
        }
    }
    plane.width = int32_t(width);
    plane.height = int32_t(height);
    plane.pixels = std::move(grey);
    // Moved only on success; ReadGimpHose finds the next tip here.
    position = end;
    return ReadSucceeded();
}

ReadResult ReadGimpHose(std::span<const uint8_t> bytes, GrayPlane& plane, std::string* name, int32_t* tip_count,
                        TipCoverage coverage, int32_t* frame) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t first_line_end = text.find('\n');
    if (first_line_end == std::string_view::npos) return NotGimpBrush("the hose's name line does not end");
    if (name != nullptr) name->assign(text.substr(0, first_line_end));
    size_t second_line_end = text.find('\n', first_line_end + 1);
    if (second_line_end == std::string_view::npos) return NotGimpBrush("the hose's parameter line does not end");
    const std::string_view parameters = text.substr(first_line_end + 1, second_line_end - first_line_end - 1);
    // A count of 0 does not refuse the hose: the first tip is still read, and the loop over later
    // tips does not run.
    const int32_t count = int32_t(ReadIntegerPrefix(parameters, 0, int64_t(kMaxHoseTips)));
    if (tip_count != nullptr) *tip_count = count;
    uint64_t position = second_line_end + 1;
    // Passes no name, so that the tip's own name cannot replace the one from the hose's first
    // line.
    if (ReadResult first = ReadGimpBrush(bytes, position, plane, nullptr, coverage); !first) {
        // "not a GIMP brush: the hose's first tip: <why>"
        first.message.insert(kNotGimpBrush.size(), "the hose's first tip: ");
        return first;
    }
    if (frame != nullptr) *frame = 0;
    // A hose that fades in starts with blank tips; the first one that
    // paints stands for it.  Each tip read moves past its own bytes.
    for (int32_t i = 1; i < count && IsBlank(plane); ++i) {
        GrayPlane next;
        // A failed read does not move the position, so there is no way on to the tips behind it.
        // The hose still succeeds, with its blank first tip and frame 0.
        if (!ReadGimpBrush(bytes, position, next, nullptr, coverage)) break;
        // Blank later tips are dropped rather than stored, so a hose of blank tips only keeps its
        // first one.
        if (IsBlank(next)) continue;
        plane = std::move(next);
        if (frame != nullptr) *frame = i;
    }
    return ReadSucceeded();
}

static ReadResult LoadPngTip(WorkAllowance& work, std::string_view file_name, std::span<const uint8_t> bytes,
                             GrayPlane& plane, std::string* name, TipCoverage coverage) {
    DecodedPng image;
    if (!DecodePng(work, bytes, image)) return FormatError("not a PNG tip: the image does not decode");
    PlanePixels grey(size_t(image.width) * size_t(image.height));
    uint8_t* out = grey.data();
    // A tip in greys only is its darkness times its alpha; a colour tip
    // with any transparency is its alpha, an opaque one its darkness.  A
    // lightness tip with any transparency is its alpha.  Transparency is
    // looked for only where it decides.
    const bool lightness = coverage == TipCoverage::Alpha;
    // Decided once for the whole image: a single transparent pixel makes every pixel of a
    // lightness tip paint its alpha. An opaque lightness tip falls through to the darkness
    // branches.
    const bool lightness_transparent = lightness && AnyTransparent(image);
    if (lightness_transparent) {
        ForEachRgba(image, [out](size_t i, uint8_t, uint8_t, uint8_t, uint8_t a) { out[i] = a; });
    } else if (AllGrey(image)) {
        // For an opaque pixel this is exactly 255 - r, so black paints 255 and white 0.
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
    return ReadSucceeded();
}

// Checks only that the header's bytes are present, not the magic, the header size or the pixels. A
// value returned here does not mean that the tip itself can be read.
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
    // When the second line end is the file's last byte, start equals the size and 0 bytes are
    // left. The first test keeps the subtraction from wrapping.
    if (bytes.size() < start || bytes.size() - start < kGimpVersion1Header) return std::nullopt;
    if (ReadBigEndian32(bytes, start + 4) == 1) return kGimpVersion1Spacing;
    if (bytes.size() - start < kGimpHeaderMinimum) return std::nullopt;
    // Stored bytes 0, 0, 0, 10 give 10 percent, which ImportBareTip turns into 0.1. The value is
    // not limited to any range here.
    return ReadBigEndian32(bytes, start + kGimpSpacingOffset);
}

ReadResult LoadTipImage(WorkAllowance& work, std::string_view file_name, std::span<const uint8_t> bytes,
                        GrayPlane& plane, std::string* name, int32_t* tip_count, TipCoverage coverage, int32_t* frame) {
    if (tip_count != nullptr) *tip_count = 1;
    if (frame != nullptr) *frame = 0;
    // The contents have no say in the choice: a PNG named gbr goes to the brush reader and is
    // refused there.
    std::string extension = FileExtensionOf(file_name);
    if (extension == "gih") return ReadGimpHose(bytes, plane, name, tip_count, coverage, frame);
    if (extension == "gbr") {
        // Only the first brush is wanted, so the final position is dropped and bytes behind its
        // pixels are ignored.
        uint64_t position = 0;
        return ReadGimpBrush(bytes, position, plane, name, coverage);
    }
    if (extension == "png") return LoadPngTip(work, file_name, bytes, plane, name, coverage);
    return FormatError("not a tip image: a tip file is gbr, gih or png");
}

}  // namespace velmo
