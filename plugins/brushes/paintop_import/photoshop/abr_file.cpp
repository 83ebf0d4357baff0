#include "paintop_import/photoshop/abr_file.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "common/byte_order.h"
#include "common/import_limits.h"
#include "common/paths.h"
#include "common/plane_operations.h"

namespace velmo {

namespace {

constexpr std::string_view kNotAbr = "not a Photoshop brush file: ";

ReadResult NotAbr(std::string_view why) { return FormatError(std::string(kNotAbr) + std::string(why)); }

std::string MoreThanEntries(std::string_view what) {
    return "it holds more than " + DecimalText(kMaxAbrEntries) + " " + std::string(what);
}

// The grey of separate red, green and blue planes, sixteen pixels at a
// time through local copies so that the compiler makes vector code of it.
void LumaOfPlanes(const uint8_t* red, const uint8_t* green, const uint8_t* blue, uint8_t* out, size_t count) {
    constexpr size_t kBlock = 16;
    size_t i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        uint8_t r[kBlock], g[kBlock], b[kBlock], grey[kBlock];
        std::memcpy(r, red + i, kBlock);
        std::memcpy(g, green + i, kBlock);
        std::memcpy(b, blue + i, kBlock);
        for (size_t j = 0; j < kBlock; ++j) grey[j] = uint8_t(Luma(r[j], g[j], b[j]));
        std::memcpy(out + i, grey, kBlock);
    }
    for (; i < count; ++i) out[i] = uint8_t(Luma(red[i], green[i], blue[i]));
}

// The rectangle, depth and compression before a tip's pixels; the pixels
// run to `end`.
void ReadTipImage(BigEndianCursor& cursor, uint64_t end, AbrImage& image) {
    const int64_t top = cursor.I32();
    const int64_t left = cursor.I32();
    const int64_t bottom = cursor.I32();
    const int64_t right = cursor.I32();
    image.depth = cursor.U16();
    image.compression = cursor.U8();
    image.width = right - left;
    image.height = bottom - top;
    if (!cursor.ok || cursor.at > end) return;
    image.channels[0] = cursor.bytes.subspan(size_t(cursor.at), size_t(end - cursor.at));
    image.well_formed = true;
}

std::string PascalString(BigEndianCursor& cursor) {
    std::span<const uint8_t> text = cursor.Take(cursor.U8());
    return std::string(text.begin(), text.end());
}

// Versions 1 and 2: u16 count, then records of u16 type, u32 length.
void ReadRecords(BigEndianCursor& cursor, AbrFile& file) {
    const uint32_t count = cursor.U16();
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t type = cursor.U16();
        const uint64_t length = cursor.U32();
        if (!cursor.ok || length > cursor.left()) {
            file.problem = "record " + DecimalText(i + 1) + " runs past the end of the file";
            return;
        }
        const uint64_t end = cursor.at + length;
        BigEndianCursor record{cursor.bytes.first(size_t(end)), cursor.at};
        cursor.at = end;
        if (type != 1 && type != 2) continue;
        // The same cap on tips as the sectioned versions; the records read
        // so far are kept, as after any damaged record.
        if (type == 2 && file.tips.size() == kMaxAbrEntries) {
            file.problem = MoreThanEntries("sampled tips");
            return;
        }
        AbrRecord& out = file.records.emplace_back();
        record.U32();  // unused
        out.spacing = record.U16();
        if (type == 1) {
            out.diameter = record.U16();
            out.roundness = record.U16();
            out.angle = record.I16();
            out.hardness = record.U16();
            // A record too short for its fields would be a brush of zeros.
            if (!record.ok) {
                file.records.pop_back();
                file.problem = "record " + DecimalText(i + 1) + " ends before its fields";
                return;
            }
            continue;
        }
        out.sampled = true;
        out.tip = file.tips.size();
        AbrTip& tip = file.tips.emplace_back();
        if (file.version == 2) {
            const uint32_t units = record.U32();
            if (units > kMaxAbrStringUnits || uint64_t(units) * 2 > record.left()) continue;
            out.name = Utf16BigEndianToUtf8(record.Take(uint64_t(units) * 2));
        }
        record.Skip(1 + 8);  // anti-alias flag, short bounds
        ReadTipImage(record, end, tip.image);
    }
}

// "samp": u32 length (rounded up to 4), Pascal ID, preamble, tip.
ReadResult ReadSampledTips(BigEndianCursor section, AbrFile& file) {
    const uint64_t preamble = file.subversion == 1 ? 10 : 264;
    while (section.left() >= 4) {
        const uint64_t length = section.U32();
        if (length > section.left()) return NotAbr("a sampled tip runs past its section");
        if (file.tips.size() == kMaxAbrEntries) return NotAbr(MoreThanEntries("sampled tips"));
        const uint64_t end = section.at + length;
        BigEndianCursor entry{section.bytes.first(size_t(end)), section.at};
        section.at = std::min<uint64_t>(section.bytes.size(), (end + 3) & ~uint64_t(3));
        AbrTip& tip = file.tips.emplace_back();
        tip.id = PascalString(entry);
        entry.Skip(preamble);
        ReadTipImage(entry, end, tip.image);
    }
    return ReadSucceeded();
}

// One channel of a pattern's array list: u32 written, u32 length, then
// u32 depth, 4 x u32 bounds, u16 depth, u8 compression and the pixels.
// Returns false when the list is damaged; `slot` stays empty for an
// unwritten channel.
bool ReadPatternChannel(BigEndianCursor& list, AbrImage& image, std::span<const uint8_t>& slot) {
    if (list.U32() == 0) return list.ok;
    const uint64_t length = list.U32();
    if (!list.ok || length > list.left()) return false;
    const uint64_t end = list.at + length;
    BigEndianCursor channel{list.bytes.first(size_t(end)), list.at};
    list.at = end;
    channel.U32();
    const int64_t top = channel.U32();
    const int64_t left = channel.U32();
    const int64_t bottom = channel.U32();
    const int64_t right = channel.U32();
    const uint32_t depth = channel.U16();
    const uint32_t compression = channel.U8();
    if (!channel.ok) return false;
    // Every channel of one pattern has one size and form.
    if (right - left != image.width || bottom - top != image.height) return false;
    image.depth = depth;
    image.compression = compression;
    slot = channel.bytes.subspan(size_t(channel.at));
    return true;
}

// "patt": u32 length (rounded up to 4), version, mode, height, width,
// name, ID, the palette of an indexed one, then the channel list.
ReadResult ReadPatterns(BigEndianCursor section, AbrFile& file) {
    while (section.left() >= 4) {
        const uint64_t length = section.U32();
        if (length > section.left()) return NotAbr("a pattern runs past its section");
        if (file.patterns.size() == kMaxAbrEntries) return NotAbr(MoreThanEntries("patterns"));
        const uint64_t end = section.at + length;
        BigEndianCursor entry{section.bytes.first(size_t(end)), section.at};
        section.at = std::min<uint64_t>(section.bytes.size(), (end + 3) & ~uint64_t(3));
        AbrPattern& pattern = file.patterns.emplace_back();
        AbrImage& image = pattern.image;
        entry.U32();  // version
        image.mode = entry.U32();
        image.height = entry.U16();
        image.width = entry.U16();
        const uint32_t units = entry.U32();
        if (!entry.ok || units > kMaxAbrStringUnits || uint64_t(units) * 2 > entry.left()) continue;
        pattern.name = Utf16BigEndianToUtf8(entry.Take(uint64_t(units) * 2));
        pattern.id = PascalString(entry);
        if (image.mode == 2) {
            image.palette = entry.Take(768);
            entry.Skip(4);
        }
        entry.Skip(4 + 4 + 16);  // list version, length, bounds
        const uint32_t slots = entry.U32();
        const size_t wanted = image.mode == 3 ? 3 : 1;
        size_t found = 0;
        bool intact = entry.ok;
        for (uint32_t i = 0; intact && found < wanted && i < slots && entry.left() >= 4; ++i) {
            std::span<const uint8_t> slot;
            intact = ReadPatternChannel(entry, image, slot);
            if (intact && slot.data() != nullptr) image.channels[found++] = slot;
        }
        image.well_formed = intact && found == wanted &&
                            (image.mode == 1 || image.mode == 3 || (image.mode == 2 && image.palette.size() == 768));
    }
    return ReadSucceeded();
}

ReadResult ReadSections(BigEndianCursor& cursor, AbrFile& file) {
    const std::span<const uint8_t> bytes = cursor.bytes;
    auto signature_at = [&](uint64_t at) {
        return at + 4 <= bytes.size() && std::equal(bytes.begin() + at, bytes.begin() + at + 4, "8BIM");
    };
    while (cursor.left() >= 4) {
        if (!signature_at(cursor.at))
            return NotAbr("the section at byte " + DecimalText(int64_t(cursor.at)) + " does not start with 8BIM");
        cursor.Skip(4);
        std::span<const uint8_t> key_bytes = cursor.Take(4);
        const std::string key(key_bytes.begin(), key_bytes.end());
        const uint64_t length = cursor.U32();
        if (!cursor.ok || length > cursor.left()) return NotAbr("a section runs past the end of the file");
        BigEndianCursor section{bytes.first(size_t(cursor.at + length)), cursor.at};
        cursor.at += length;
        // Padding to a multiple of 4, which the last section may leave out.
        const uint64_t padded = (cursor.at + 3) & ~uint64_t(3);
        if (padded != cursor.at && !signature_at(cursor.at)) cursor.at = std::min<uint64_t>(padded, bytes.size());
        if (key == "samp") {
            if (ReadResult read = ReadSampledTips(section, file); !read) return read;
        } else if (key == "patt") {
            if (ReadResult read = ReadPatterns(section, file); !read) return read;
        } else if (key == "desc" && !file.has_presets) {
            file.has_presets = true;
            // A damaged descriptor keeps the presets read before the fault.
            ReadResult read = ReadDescriptorSection(section.bytes.subspan(size_t(section.at)), file.presets);
            if (!read) file.problem = std::move(read.message);
        }
    }
    return ReadSucceeded();
}

// PackBits rows: one u16 packed length per row, then the rows.
bool UnpackRows(std::span<const uint8_t> data, uint64_t rows, uint64_t row_bytes, uint8_t* out, uint32_t step) {
    BigEndianCursor cursor{data};
    std::vector<uint16_t> lengths(static_cast<size_t>(rows));
    uint64_t packed = 0;
    for (uint16_t& length : lengths) {
        length = cursor.U16();
        packed += length;
    }
    if (!cursor.ok || packed > cursor.left()) return false;
    const uint64_t samples_per_row = row_bytes / step;
    for (uint64_t y = 0; y < rows; ++y) {
        BigEndianCursor row{cursor.bytes.first(size_t(cursor.at + lengths[y])), cursor.at};
        cursor.at += lengths[y];
        uint8_t* row_out = out + y * samples_per_row;
        uint64_t x = 0;  // byte position within the unpacked row
        while (x < row_bytes && row.left() > 0) {
            const uint8_t n = row.U8();
            if (n == 128) continue;
            const uint64_t count = n < 128 ? uint64_t(n) + 1 : uint64_t(257 - n);
            if (count > row_bytes - x) return false;
            if (n < 128) {
                const std::span<const uint8_t> literal = row.Take(count);
                if (!row.ok) return false;
                if (step == 1) {
                    std::memcpy(row_out + x, literal.data(), size_t(count));
                } else {
                    for (uint64_t i = 0; i < count; ++i) {
                        if ((x + i) % step == 0) row_out[(x + i) / step] = literal[size_t(i)];
                    }
                }
            } else {
                const uint8_t byte = row.U8();
                if (!row.ok) return false;
                if (step == 1) {
                    std::memset(row_out + x, byte, size_t(count));
                } else {
                    for (uint64_t i = x; i < x + count; ++i) {
                        if (i % step == 0) row_out[i / step] = byte;
                    }
                }
            }
            x += count;
        }
        if (x != row_bytes) return false;
    }
    return true;
}

// One channel into `out` (width x height bytes): raw or PackBits, 8 bits
// or the high byte of 16.
bool DecodeChannel(std::span<const uint8_t> data, const AbrImage& image, uint8_t* out) {
    const uint32_t step = image.depth / 8;
    const uint64_t row_bytes = uint64_t(image.width) * step;
    const uint64_t rows = uint64_t(image.height);
    if (image.compression == 1) return UnpackRows(data, rows, row_bytes, out, step);
    const uint64_t pixels = uint64_t(image.width) * rows;
    if (step == 1) {
        std::memcpy(out, data.data(), size_t(pixels));
    } else {
        for (uint64_t i = 0; i < pixels; ++i) out[i] = data[size_t(i * step)];
    }
    return true;
}

// Whether `data` can hold a channel of the image: raw needs every byte;
// PackBits needs its row lengths and at least 2 bytes per 128 of a row.
bool ChannelFits(std::span<const uint8_t> data, const AbrImage& image) {
    const uint64_t row_bytes = uint64_t(image.width) * (image.depth / 8);
    const uint64_t rows = uint64_t(image.height);
    if (image.compression == 0) return row_bytes * rows <= data.size();
    const uint64_t least_per_row = 2 + 2 * ((row_bytes + 127) / 128);
    return least_per_row * rows <= data.size();
}

}  // namespace

ReadResult ReadAbrFile(std::span<const uint8_t> bytes, AbrFile& file) {
    BigEndianCursor cursor{bytes};
    file.version = cursor.U16();
    file.subversion = cursor.U16();
    if (!cursor.ok) return NotAbr("it ends before its header");
    if (file.version == 1 || file.version == 2) {
        cursor.at = 2;
        ReadRecords(cursor, file);
        return ReadSucceeded();
    }
    const bool sectioned = file.version == 6 || file.version == 7 || file.version == 9 || file.version == 10;
    const bool signed_section = bytes.size() >= 8 && std::equal(bytes.begin() + 4, bytes.begin() + 8, "8BIM");
    if (!sectioned) {
        if (file.version > 20 && !signed_section)
            return NotAbr("it starts with " + DecimalText(file.version) + ", not a brush version");
        return FormatError("Photoshop brush version " + DecimalText(file.version) + " is not read");
    }
    if (file.subversion != 1 && file.subversion != 2) {
        return FormatError("Photoshop brush version " + DecimalText(file.version) + "." + DecimalText(file.subversion) +
                           " is not read");
    }
    return ReadSections(cursor, file);
}

bool DecodeAbrImage(const AbrImage& image, GrayPlane& plane) {
    if (!image.well_formed || image.width < 1 || image.height < 1) return false;
    if (image.width > int64_t(kMaxTipSide) || image.height > int64_t(kMaxTipSide)) return false;
    if ((image.depth != 8 && image.depth != 16) || image.compression > 1) return false;
    const size_t channel_count = image.mode == 3 ? 3 : 1;
    for (size_t c = 0; c < channel_count; ++c) {
        if (!ChannelFits(image.channels[c], image)) return false;
    }
    const size_t pixels = size_t(image.width) * size_t(image.height);
    // A grey channel unpacks straight into the plane; the channels of a
    // colour pattern into a scratch block first.  Neither is zeroed: each
    // channel is written whole before it is read.
    PlanePixels grey(pixels);
    if (channel_count == 1 && image.mode != 2) {
        if (!DecodeChannel(image.channels[0], image, grey.data())) return false;
    } else {
        std::unique_ptr<uint8_t[]> planes(new uint8_t[pixels * channel_count]);
        for (size_t c = 0; c < channel_count; ++c) {
            if (!DecodeChannel(image.channels[c], image, planes.get() + c * pixels)) return false;
        }
        uint8_t* out = grey.data();
        if (image.mode == 3) {
            LumaOfPlanes(planes.get(), planes.get() + pixels, planes.get() + 2 * pixels, out, pixels);
        } else {
            uint8_t lumas[256];
            for (size_t entry = 0; entry < 256; ++entry) {
                lumas[entry] =
                    uint8_t(Luma(image.palette[3 * entry], image.palette[3 * entry + 1], image.palette[3 * entry + 2]));
            }
            for (size_t i = 0; i < pixels; ++i) out[i] = lumas[planes[i]];
        }
    }
    plane.width = int32_t(image.width);
    plane.height = int32_t(image.height);
    plane.pixels = std::move(grey);
    return true;
}

}  // namespace velmo
