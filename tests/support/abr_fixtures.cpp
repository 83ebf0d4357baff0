/*
 * Builds brush files in memory as big-endian bytes. The value builders (AbrObject, AbrText and the
 * like) only fill in an AbrValue tree; bytes appear when PutDescriptor and PutValue walk that tree
 * recursively. Bitmaps take a separate path through AbrChannelPixels, which can pack each row.
 * Length-prefixed blocks are assembled in a buffer of their own first, because the size has to be
 * written ahead of the content. The finished pieces are then joined either by AbrSectionFile, as
 * tagged sections, or by AbrRecordFile, as a counted run of records.
 */
#include "abr_fixtures.h"

#include <bit>
#include <cmath>

namespace fixtures {

namespace {

// Keeps only the low 16 bits, high byte first, so 0x12345 is written as 23 45. Callers must keep
// sizes and counts below 65536.
void Put16(Bytes& out, uint32_t value) {
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}
void Put32(Bytes& out, uint32_t value) { AppendBigEndian32(out, value); }
void Put64(Bytes& out, uint64_t value) {
    Put32(out, uint32_t(value >> 32));
    Put32(out, uint32_t(value));
}
void PutAscii(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }
// A four-character key is marked by length 0 instead of 4: "null" becomes 0 then its four bytes,
// while "brushPreset" becomes 11 then its eleven bytes.
void PutKey(Bytes& out, const std::string& key) {
    Put32(out, key.size() == 4 ? 0 : uint32_t(key.size()));
    PutAscii(out, key);
}
// u32 count of UTF-16 units with the terminating 0, then the units.
void PutUnicode(Bytes& out, const std::string& ascii, bool terminated = true) {
    Put32(out, uint32_t(ascii.size() + (terminated ? 1 : 0)));
    // The cast to uint8_t stops a negative char from being sign-extended, which would put FF in
    // the high byte of the unit.
    for (char c : ascii) Put16(out, uint8_t(c));
    if (terminated) Put16(out, 0);
}
// Aligns the total size of the buffer, not the part added last, so the buffer has to start at an
// aligned position in the final file.
void PadTo4(Bytes& out) {
    while (out.size() % 4 != 0) out.push_back(0);
}

// Declared ahead because PutDescriptor and PutValue call each other to handle nested objects.
void PutValue(Bytes& out, const AbrValue& value);

// Writes an empty name (a zero count with no terminator), the class key, the item count, then key
// and value pairs. Items keep their vector order, and duplicate keys are written as given.
void PutDescriptor(Bytes& out, const AbrValue& object) {
    PutUnicode(out, "", false);
    PutKey(out, object.class_id);
    Put32(out, uint32_t(object.items.size()));
    for (const AbrItem& item : object.items) {
        PutKey(out, item.key);
        PutValue(out, item.value);
    }
}

// Writes the four-character type tag, then a body whose layout depends on that tag. Lists and
// objects recurse, so every nested value carries its own tag.
void PutValue(Bytes& out, const AbrValue& value) {
    PutAscii(out, value.type);
    // Non-empty raw bytes replace the normal body whatever the type is, and no length is added.
    // This lets a test put a hand-made body behind a known tag.
    if (!value.raw.empty()) {
        out.insert(out.end(), value.raw.begin(), value.raw.end());
        return;
    }
    const std::string& t = value.type;
    if (t == "Objc") {
        PutDescriptor(out, value);
    } else if (t == "VlLs") {
        Put32(out, uint32_t(value.list.size()));
        for (const AbrValue& entry : value.list) PutValue(out, entry);
    } else if (t == "doub") {
        // The bit pattern of the double is written unchanged, high byte first, so no precision is
        // lost.
        Put64(out, std::bit_cast<uint64_t>(value.number));
    } else if (t == "UntF") {
        PutAscii(out, value.unit);
        Put64(out, std::bit_cast<uint64_t>(value.number));
    } else if (t == "TEXT") {
        PutUnicode(out, value.text);
    } else if (t == "bool") {
        out.push_back(value.number != 0.0 ? 1 : 0);
    } else if (t == "long") {
        // Going through int32_t keeps negative numbers as two's complement, so -1 becomes FF FF FF
        // FF; converting a negative double straight to unsigned is undefined.
        Put32(out, uint32_t(int32_t(value.number)));
    } else if (t == "enum") {
        PutKey(out, value.unit);
        PutKey(out, value.text);
    } else {
        out.insert(out.end(), value.raw.begin(), value.raw.end());
    }
}

// One row packed: runs of 3 or more equal bytes repeat, the rest literal.
void PackRow(const uint8_t* row, size_t length, Bytes& out) {
    // For example, 7 7 7 7 9 9 5 becomes 253 7 for the run of four, then 2 9 9 5 for three
    // literals. The pair of nines stays literal because it is shorter than three.
    size_t i = 0;
    while (i < length) {
        size_t run = 1;
        while (i + run < length && run < 128 && row[i + run] == row[i]) ++run;
        if (run >= 3) {
            // Runs are capped at 128, so this header lies between 254 (run of 3) and 129 (run of
            // 128). The value 128 is not produced by either branch.
            out.push_back(uint8_t(257 - run));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        size_t start = i;
        size_t count = 0;
        while (i < length && count < 128) {
            // Ends the literal just before a run of three, which the outer loop then packs. It
            // can't fire on the first pass, since a run there was already ruled out, so count is
            // at least 1 and count - 1 can't wrap.
            if (i + 2 < length && row[i] == row[i + 1] && row[i] == row[i + 2]) break;
            ++i;
            ++count;
        }
        out.push_back(uint8_t(count - 1));
        out.insert(out.end(), row + start, row + start + count);
    }
}

}  // namespace

AbrValue AbrObject(const std::string& class_id, std::vector<AbrItem> items) {
    AbrValue v;
    v.type = "Objc";
    v.class_id = class_id;
    v.items = std::move(items);
    return v;
}
AbrValue AbrList(std::vector<AbrValue> entries) {
    AbrValue v;
    v.type = "VlLs";
    v.list = std::move(entries);
    return v;
}
AbrValue AbrDouble(double value) {
    AbrValue v;
    v.type = "doub";
    v.number = value;
    return v;
}
AbrValue AbrUnit(const std::string& unit, double value) {
    AbrValue v;
    v.type = "UntF";
    v.unit = unit;
    v.number = value;
    return v;
}
AbrValue AbrPercent(double value) { return AbrUnit("#Prc", value); }
AbrValue AbrText(const std::string& ascii) {
    AbrValue v;
    v.type = "TEXT";
    v.text = ascii;
    return v;
}
AbrValue AbrBool(bool value) {
    AbrValue v;
    v.type = "bool";
    v.number = value ? 1.0 : 0.0;
    return v;
}
AbrValue AbrLong(int32_t value) {
    AbrValue v;
    v.type = "long";
    v.number = value;
    return v;
}
// Reuses two general fields: unit holds the enum's type key and text its value key, which is how
// PutValue reads them back.
AbrValue AbrEnum(const std::string& type, const std::string& value) {
    AbrValue v;
    v.type = "enum";
    v.unit = type;
    v.text = value;
    return v;
}
// With empty bytes, PutValue falls back to the normal encoding for the type, so an empty "TEXT"
// still gets a count and terminator.
AbrValue AbrRaw(const std::string& type, const Bytes& bytes) {
    AbrValue v;
    v.type = type;
    v.raw = bytes;
    return v;
}
AbrValue AbrDynamic(int32_t control, double jitter, double minimum) {
    return AbrObject("brVr", {{"bVTy", AbrLong(control)},
                              {"fStp", AbrLong(25)},
                              {"jitter", AbrPercent(jitter)},
                              {"Mnm ", AbrPercent(minimum)}});
}

Bytes AbrDescriptorBytes(const AbrValue& object) {
    Bytes out;
    PutDescriptor(out, object);
    return out;
}

Bytes AbrPresetsPayload(const std::vector<AbrValue>& presets) {
    Bytes out;
    Put32(out, 16);
    PutDescriptor(out, AbrObject("null", {{"Brsh", AbrList(presets)}}));
    return out;
}

// Takes one byte per pixel in row order. Packing reads width * height samples, so grey must hold
// at least that many; without packing, grey is written out at whatever length it has.
Bytes AbrChannelPixels(const Bytes& grey, uint32_t width, uint32_t height, uint32_t depth, bool packbits) {
    Bytes samples;
    for (uint8_t value : grey) {
        samples.push_back(value);
        // Widens each value to 16 bits with the grey as the high byte and a fixed non-zero low
        // byte: 0x80 becomes 80 5A. A reader that picks the wrong byte gets 5A everywhere.
        if (depth == 16) samples.push_back(0x5A);
    }
    if (!packbits) return samples;
    const size_t row_bytes = size_t(width) * (depth / 8);
    std::vector<Bytes> rows(height);
    Bytes out;
    for (uint32_t y = 0; y < height; ++y) {
        PackRow(samples.data() + y * row_bytes, row_bytes, rows[y]);
        Put16(out, uint32_t(rows[y].size()));
    }
    // All row lengths come before the first row's data, so the packed rows are held back until the
    // loop above has written every length.
    for (const Bytes& row : rows) out.insert(out.end(), row.begin(), row.end());
    return out;
}

// A tip's bitmap as both layouts store it: its bounds (top, left, bottom,
// right), depth, compression flag, then the pixels.
static void AppendTipBitmap(Bytes& body, uint32_t width, uint32_t height, uint32_t depth, bool packbits,
                            const Bytes& grey) {
    Put32(body, 0);
    Put32(body, 0);
    Put32(body, height);
    Put32(body, width);
    Put16(body, depth);
    body.push_back(packbits ? 1 : 0);
    const Bytes pixels = AbrChannelPixels(grey, width, height, depth, packbits);
    body.insert(body.end(), pixels.begin(), pixels.end());
}

Bytes AbrSampledEntry(const std::string& id, uint32_t subversion, uint32_t width, uint32_t height, uint32_t depth,
                      bool packbits, const Bytes& grey) {
    Bytes body;
    body.push_back(uint8_t(id.size()));
    PutAscii(body, id);
    // The zero-filled gap between id and bitmap depends on the subversion. With a 36-character id
    // and subversion 2, the bitmap starts at 1 + 36 + 264 = 301 bytes into the body.
    body.resize(body.size() + (subversion == 1 ? 10 : 264), 0);
    AppendTipBitmap(body, width, height, depth, packbits, grey);
    Bytes out;
    // The stored size leaves out both this field and the padding added below, so a reader has to
    // round up to find the next entry.
    Put32(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    PadTo4(out);
    return out;
}

Bytes AbrPatternEntry(const std::string& id, const std::string& name, uint32_t mode, uint32_t width, uint32_t height,
                      const std::vector<Bytes>& planes, bool packbits, const Bytes& palette) {
    Bytes body;
    Put32(body, 1);
    Put32(body, mode);
    Put16(body, height);
    Put16(body, width);
    PutUnicode(body, name);
    body.push_back(uint8_t(id.size()));
    PutAscii(body, id);
    // Only mode 2 carries a palette, copied as given and followed by a zero word; for other modes
    // the palette argument is ignored.
    if (mode == 2) {
        body.insert(body.end(), palette.begin(), palette.end());
        Put32(body, 0);
    }
    Bytes list;
    Put32(list, 0);
    Put32(list, 0);
    Put32(list, height);
    Put32(list, width);
    // The count includes the empty slot written after the planes, so one plane gives 2.
    Put32(list, uint32_t(planes.size() + 1));
    for (const Bytes& plane : planes) {
        Bytes channel;
        Put32(channel, 8);
        Put32(channel, 0);
        Put32(channel, 0);
        Put32(channel, height);
        Put32(channel, width);
        Put16(channel, 8);
        channel.push_back(packbits ? 1 : 0);
        const Bytes pixels = AbrChannelPixels(plane, width, height, 8, packbits);
        channel.insert(channel.end(), pixels.begin(), pixels.end());
        Put32(list, 1);
        // Covers the 23 header bytes (depth, bounds, depth again, compression flag) plus the
        // pixels: an unpacked 16 x 16 plane gives 23 + 256 = 279.
        Put32(list, uint32_t(channel.size()));
        list.insert(list.end(), channel.begin(), channel.end());
    }
    Put32(list, 0);  // an unwritten slot
    Put32(body, 3);
    Put32(body, uint32_t(list.size()));
    body.insert(body.end(), list.begin(), list.end());
    Bytes out;
    Put32(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    PadTo4(out);
    return out;
}

Bytes AbrSectionFile(uint16_t version, uint16_t subversion, const std::vector<AbrSection>& sections) {
    Bytes out;
    Put16(out, version);
    Put16(out, subversion);
    for (size_t i = 0; i < sections.size(); ++i) {
        PutAscii(out, "8BIM");
        // Written without a length, so the key must be exactly four characters for the size to
        // land in its place.
        PutAscii(out, sections[i].key);
        Put32(out, uint32_t(sections[i].payload.size()));
        out.insert(out.end(), sections[i].payload.begin(), sections[i].payload.end());
        // Padding goes between sections and isn't counted in the stored size; the last payload
        // ends the file unpadded.
        if (i + 1 < sections.size()) PadTo4(out);
    }
    return out;
}

Bytes AbrRecordFile(uint16_t version, const std::vector<Bytes>& records) {
    Bytes out;
    Put16(out, version);
    Put16(out, uint32_t(records.size()));
    for (const Bytes& record : records) out.insert(out.end(), record.begin(), record.end());
    return out;
}

Bytes AbrComputedRecord(uint16_t spacing, uint16_t diameter, uint16_t roundness, int16_t angle, uint16_t hardness) {
    Bytes body;
    Put32(body, 0);
    Put16(body, spacing);
    Put16(body, diameter);
    Put16(body, roundness);
    // The cast keeps the sign bits, so -45 is stored as FF D3.
    Put16(body, uint16_t(angle));
    Put16(body, hardness);
    Bytes out;
    Put16(out, 1);
    Put32(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes AbrSampledRecord(uint16_t version, uint16_t spacing, const std::string& name, uint32_t width, uint32_t height,
                       uint32_t depth, bool packbits, const Bytes& grey) {
    Bytes body;
    Put32(body, 0);
    Put16(body, spacing);
    // Only version 2 records hold a name; for any other version the argument is dropped.
    if (version == 2) PutUnicode(body, name);
    body.push_back(1);
    body.resize(body.size() + 8, 0);
    AppendTipBitmap(body, width, height, depth, packbits, grey);
    Bytes out;
    Put16(out, 2);
    Put32(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes AbrLeafScatterSample() {
    // A 48 x 32 leaf: an ellipse of full paint with a thin vein down it.
    const uint32_t width = 48;
    const uint32_t height = 32;
    Bytes leaf(width * height, 0);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const double dx = (double(x) - 23.5) / 22.0;
            const double dy = (double(y) - 15.5) / 13.0;
            // The centre 23.5, 15.5 falls between pixels, which makes the shape symmetric. The
            // vein is rows 15 and 16, the two rows within 1.0 of the centre.
            if (dx * dx + dy * dy <= 1.0) leaf[y * width + x] = std::abs(double(y) - 15.5) < 1.0 ? 140 : 255;
        }
    }
    // A 16 x 16 paper grain: a diagonal weave of two greys.
    Bytes grain(16 * 16);
    // Row plus column modulo 4 picks the grey: row 0 starts 90 90 200 200 and row 1 starts 90 200
    // 200 90. The period of 4 divides 16, so the tile repeats without a seam.
    for (uint32_t i = 0; i < grain.size(); ++i) grain[i] = ((i / 16 + i % 16) % 4 < 2) ? 90 : 200;
    // Each id is written twice, once in the preset and once with its bitmap or pattern. The two
    // must match for the preset to find its data.
    const std::string tip_id = "2f1c6a70-5b9e-4c1d-9a63-0d4b8e7f1a21";
    const std::string paper_id = "8e3d5b12-7a40-4f6e-b1c9-3c2a9d0e6f55";
    const AbrValue preset = AbrObject(
        "brushPreset", {{"Nm  ", AbrText("Leaf Scatter")},
                        {"Brsh", AbrObject("sampledBrush", {{"Dmtr", AbrUnit("#Pxl", 40)},
                                                            {"Angl", AbrUnit("#Ang", 30)},
                                                            {"Rndn", AbrPercent(100)},
                                                            {"Spcn", AbrPercent(60)},
                                                            {"Intr", AbrBool(true)},
                                                            {"flipX", AbrBool(false)},
                                                            {"flipY", AbrBool(false)},
                                                            {"sampledData", AbrText(tip_id)},
                                                            {"Nm  ", AbrText("Leaf")}})},
                        {"useTipDynamics", AbrBool(true)},
                        {"szVr", AbrDynamic(2, 25)},
                        {"minimumDiameter", AbrPercent(40)},
                        {"angleDynamics", AbrDynamic(6, 20)},
                        {"useScatter", AbrBool(true)},
                        {"bothAxes", AbrBool(true)},
                        {"Cnt ", AbrDouble(1)},
                        {"scatterDynamics", AbrDynamic(0, 120)},
                        {"useTexture", AbrBool(true)},
                        {"Txtr", AbrObject("Ptrn", {{"Nm  ", AbrText("Weave")}, {"Idnt", AbrText(paper_id)}})},
                        {"InvT", AbrBool(false)},
                        {"textureScale", AbrPercent(100)},
                        {"textureDepth", AbrPercent(35)},
                        {"textureBlendMode", AbrEnum("BlnM", "Mltp")},
                        {"usePaintDynamics", AbrBool(true)},
                        {"opVr", AbrDynamic(2, 0, 20)},
                        {"Rpt ", AbrBool(false)}});
    // The subversion 2 here must agree with the one given to AbrSampledEntry, which sets the gap
    // before the bitmap. The leaf is packed and the grain is not, so the sample exercises both
    // pixel encodings.
    return AbrSectionFile(6, 2,
                          {{"samp", AbrSampledEntry(tip_id, 2, width, height, 8, true, leaf)},
                           {"patt", AbrPatternEntry(paper_id, "Weave", 1, 16, 16, {grain}, false)},
                           {"desc", AbrPresetsPayload({preset})}});
}

}  // namespace fixtures
