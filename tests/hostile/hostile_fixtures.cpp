/*
 * Builds, in memory, the sample files that the import tests start from: small well-formed brush
 * files, and files of zeros that unpack to far more than they weigh. Most pixel data comes from
 * one ramp helper, so every run yields the same bytes and no sample has to be kept on disc. The
 * two list builders make shared tips, patterns and presets first, then wrap the same bytes in
 * several containers, so a change to one shared piece alters several fixtures at once. The large
 * files rest on a bit-level Deflate writer: it feeds the zlib stream, which in turn fills the
 * image data of the grey PNG.
 */
#include "hostile_fixtures.h"

#include "abr_fixtures.h"
#include "bmp_fixtures.h"
#include "kpp_fixtures.h"
#include "preset_fixtures.h"
#include "procreate_fixtures.h"
#include "sai_tree.h"
#include "zip_fixtures.h"

namespace hostile {

using fixtures::Bytes;

namespace {

// Values wrap modulo 256 through the cast: with step 9, entry 29 is 261 and is stored as 5. A
// count of zero gives an empty buffer.
Bytes Ramp(size_t count, uint8_t step) {
    Bytes out(count);
    for (size_t i = 0; i < count; ++i) out[i] = uint8_t(i * step);
    return out;
}

// Pressure sensors with curves, a textured engine: the readings that take
// the most text apart.
std::vector<std::pair<std::string, std::string>> DynamicsParams() {
    // The value of a sensor setting is itself a small XML document. The curve has a point between
    // its ends, at 0.25,0.6, so it is not a straight line.
    const std::string pressure =
        "<!DOCTYPE params> <params id=\"pressure\"> <curve>0,0;0.25,0.6;1,1;</curve> </params> ";
    // No tip is listed here; the caller appends "brush_definition" to its own copy.
    return {
        {"PressureSize", "true"},
        {"SizeSensor", pressure},
        {"SizeValue", "0.8"},
        {"OpacityValue", "0.9"},
        {"FlowValue", "0.7"},
        {"PressureScatter", "true"},
        {"ScatterValue", "0.5"},
        {"Scattering/AxisY", "true"},
        {"RotationSensor", "<!DOCTYPE params> <params id=\"drawingangle\"/>"},
        {"PaintOpSettings/isAirbrushing", "true"},
        {"PaintOpSettings/rate", "20"},
        {"Texture/Pattern/Enabled", "true"},
        {"Texture/Pattern/PatternFileName", "paper.png"},
        {"Texture/Pattern/Scale", "0.5"},
        {"Texture/Strength/Value", "0.8"},
        {"HorizontalMirrorEnabled", "true"},
    };
}

// The name goes into the attribute as it stands, with no escaping, so it must not hold a quote, an
// ampersand or an angle bracket.
std::string PngTipDefinition(const std::string& file_name) {
    return "<Brush type=\"png_brush\" filename=\"" + file_name +
           "\" ColorAsMask=\"1\" angle=\"0.5\" scale=\"0.5\" spacing=\"0.1\" BrushVersion=\"2\"/> ";
}

// This tip is described by numbers and names no file, so a preset using it needs no brush resource
// beside it.
std::string AutoTipDefinition() {
    return "<Brush type=\"auto_brush\" spacing=\"0.1\" angle=\"0\" randomness=\"0.2\"> <MaskGenerator ratio=\"0.5\" "
           "type=\"rect\" vfade=\"0.5\" hfade=\"0.5\" spikes=\"2\" diameter=\"40\"/> </Brush> ";
}

}  // namespace

// A MyPaint brush touching every family the mapping reads: pressure curves
// on size, opacity and hardness, smudge, an elliptical dab that follows the
// stroke with random turns, and inputs that become notes.
constexpr char kMyPaintJson[] = R"({"comment": "", "settings": {
  "radius_logarithmic": {"base_value": 1.2, "inputs": {"pressure": [[0, -0.8], [0.6, 0.1], [1, 0.3]], "speed1": [[0, 0], [4, 0.4]]}},
  "opaque_multiply": {"base_value": 0, "inputs": {"pressure": [[0, 0], [1, 1]]}},
  "opaque": {"base_value": 0.9, "inputs": {"tilt_declination": [[0, 0], [90, -0.3]]}},
  "hardness": {"base_value": 0.7, "inputs": {"pressure": [[0, 0], [1, 0.2]]}},
  "smudge": {"base_value": 0.6, "inputs": {}},
  "elliptical_dab_ratio": {"base_value": 3, "inputs": {}},
  "elliptical_dab_angle": {"base_value": 40, "inputs": {"direction": [[0, 0], [180, 180]], "random": [[0, -10], [1, 10]]}},
  "offset_by_random": {"base_value": 0.3, "inputs": {}},
  "slow_tracking": {"base_value": 1.5, "inputs": {}}}, "version": 3})";
// The older text form of a smaller brush.
constexpr char kMyPaintText[] =
    "# mypaint brush file\n"
    "version 2\n"
    "radius_logarithmic 2.5 | pressure (0.0 -1.0), (1.0 0.0)\n"
    "dabs_per_second 20\n"
    "eraser 0.4 | pressure (0 0), (1 0.5)\n";

std::vector<Fixture> PaintopFixtures() {
    // The pixel count must match the header: 5 x 4 x 1 channel is 20 bytes here, and 3 x 3 x 4
    // channels is 36 for the colour tip.
    const Bytes grey_tip = fixtures::GimpBrush(5, 4, 1, Ramp(20, 13), "Grey tip");
    const Bytes colour_tip = fixtures::GimpBrush(3, 3, 4, Ramp(36, 7), "Colour tip");
    // The parameter text has to agree with the tips that follow: two cells, one rank of 2, each
    // cell 5 x 4. The second tip uses another step so that the two cells differ.
    const Bytes hose = fixtures::GimpHose("Hose", "2 ncells:2 cellwidth:5 cellheight:4 dimension:1 rank0:2",
                                          {grey_tip, fixtures::GimpBrush(5, 4, 1, Ramp(20, 3), "Second")});
    // Two channels: 6 x 5 x 2 is 60 bytes. The same PNG serves as embedded resource, bundle member
    // and preview picture below.
    const Bytes png_tip = fixtures::EncodePng(6, 5, 2, Ramp(60, 9));
    const Bytes paper = fixtures::EncodePng(8, 8, 3, Ramp(192, 5));
    const Bytes grain = fixtures::GimpPattern(6, 4, 2, Ramp(48, 11), "Grain");

    auto params = DynamicsParams();
    params.push_back({"brush_definition", PngTipDefinition("tip.png")});
    // Both images the settings name travel inside the preset, so it can be imported as a lone
    // file.
    const std::string embedded = fixtures::PresetXml("Embedded", "paintbrush", params,
                                                     fixtures::EmbeddedResource("brushes", "tip.png", png_tip) +
                                                         fixtures::EmbeddedResource("patterns", "paper.png", paper));
    const std::string hose_preset = fixtures::PresetXml(
        "Hose preset", "paintbrush",
        {{"brush_definition", "<Brush type=\"gbr_brush\" filename=\"hose.gih\" spacing=\"0.2\"/> "}},
        fixtures::EmbeddedResource("brushes", "hose.gih", hose));
    const std::string auto_preset = fixtures::PresetXml(
        "Auto", "colorsmudge", {{"brush_definition", AutoTipDefinition()}, {"SmudgeRateValue", "0.4"}});
    // Names a tip and a paper but embeds neither. It therefore goes only into the bundle, whose
    // members "brushes/tip.png" and "patterns/paper.png" supply them; renaming either member would
    // cut the link.
    const std::string member_preset = fixtures::PresetXml("Member", "paintbrush",
                                                          {{"brush_definition", PngTipDefinition("tip.png")},
                                                           {"Texture/Pattern/Enabled", "true"},
                                                           {"Texture/Pattern/PatternFileName", "paper.png"}});

    // Names by a path from another machine, found by their last component;
    // a pattern kept in the settings as Base64 twice over; a GIMP pattern.
    const std::string inline_copy = fixtures::Base64(fixtures::BytesOf(fixtures::Base64(paper)));
    // Only the tip is embedded. As a lone file, the preset has no other copy of the paper than the
    // one in its settings.
    const std::string inline_preset =
        fixtures::PresetXml("Inline", "paintbrush",
                            {{"brush_definition", PngTipDefinition("D:/Users/me/brushes/tip.png")},
                             {"Texture/Pattern/Enabled", "true"},
                             {"Texture/Pattern/PatternFileName", "bundle://D:/k/K.bundle:patterns/paper.png"},
                             {"Texture/Pattern/Pattern", inline_copy}},
                            fixtures::EmbeddedResource("brushes", "tip.png", png_tip));
    // The path here uses backslashes where the previous preset uses slashes, so both separators
    // are covered when the last component is taken.
    const std::string grain_preset = fixtures::PresetXml("Grain", "paintbrush",
                                                         {{"brush_definition", AutoTipDefinition()},
                                                          {"Texture/Pattern/Enabled", "true"},
                                                          {"Texture/Pattern/PatternFileName", "C:\\k\\grain.pat"}},
                                                         fixtures::EmbeddedResource("patterns", "grain.pat", grain));

    // Holds both kinds of preset: those that carry their own images and the one that depends on
    // the members under "brushes/" and "patterns/".
    const Bytes bundle = fixtures::ZipArchive({
        {"mimetype", fixtures::BytesOf("application/x-krita-resourcebundle")},
        {"paintoppresets/member.kpp", fixtures::KppFile(member_preset), true},
        {"paintoppresets/auto.kpp", fixtures::KppFile(auto_preset, "tEXt")},
        {"paintoppresets/hose.kpp", fixtures::KppFile(hose_preset), true},
        {"brushes/tip.png", png_tip},
        {"brushes/hose.gih", hose, true},
        {"patterns/paper.png", paper, true},
        {"paintoppresets/grain.kpp", fixtures::KppFile(grain_preset), true},
        {"paintoppresets/inline.kpp", fixtures::KppFile(inline_preset), true},
        {"patterns/grain.pat", grain, true},
    });

    // The JSON is Base64 inside one setting. It is the same text that "ink.myb" carries plainly,
    // so the two routes can be compared.
    const std::string mypaint_preset = fixtures::PresetXml(
        "MyPaint ink", "mypaintbrush",
        {{"MyPaint/json", fixtures::Base64(fixtures::BytesOf(kMyPaintJson))}, {"MyPaint/diameter", "12"}});
    // The JSON brush and the older text brush both end in ".myb", so the name alone does not tell
    // the two forms apart.
    const Bytes mypaint_bundle = fixtures::ZipArchive({
        {"mimetype", fixtures::BytesOf("application/x-krita-resourcebundle")},
        {"paintoppresets/ink.myb", fixtures::BytesOf(kMyPaintJson), true},
        {"paintoppresets/ink_prev.png", png_tip},
        {"paintoppresets/old.myb", fixtures::BytesOf(kMyPaintText)},
    });

    // Procreate: a set with its own shape and grain beside one on a
    // built-in shape, binary lists; a brush in XML lists with an inverted
    // shape and grain.
    fixtures::Bytes procreate_brush;
    for (const fixtures::ProcreateFile& file : fixtures::ProcreateFixtureFiles()) {
        // The name must match the builder's list exactly. With no match the buffer stays empty and
        // "inverted.brush" is returned with no bytes.
        if (file.name == "inverted.brush") procreate_brush = file.bytes;
    }
    // The names must stay distinct, since a test writes them all into one directory, and each
    // extension in kPaintopExtensions occurs at least once.
    return {
        {"grey.gbr", grey_tip},
        {"colour.gbr", colour_tip},
        {"hose.gih", hose},
        {"star.vbr",
         fixtures::GimpParametric({"GIMP-VBR", "1.5", "Star", "diamond", "50", "25", "5", "1", "2.5", "17.5"}, "\r\n")},
        {"round.vbr", fixtures::GimpParametric({"GIMP-VBR", "1.0", "Round", "10", "12.5", "0.5", "1", "0"})},
        {"embedded.kpp", fixtures::KppFile(embedded)},
        {"embedded_itxt.kpp", fixtures::KppFile(embedded, "iTXt")},
        {"hose.kpp", fixtures::KppFile(hose_preset, "tEXt")},
        {"auto.kpp", fixtures::KppFile(auto_preset)},
        {"inline.kpp", fixtures::KppFile(inline_preset)},
        {"grain.kpp", fixtures::KppFile(grain_preset, "tEXt")},
        {"presets.bundle", bundle},
        {"ink.myb", fixtures::BytesOf(kMyPaintJson)},
        {"old.myb", fixtures::BytesOf(kMyPaintText)},
        {"mypaint.kpp", fixtures::KppFile(mypaint_preset)},
        {"mypaint.bundle", mypaint_bundle},
        // Photoshop brushes: a 6.2 preset with tip, pattern and dynamics;
        // version 2 records, a computed one and a 16-bit PackBits tip.
        {"leaf.abr", fixtures::AbrLeafScatterSample()},
        {"records.abr",
         fixtures::AbrRecordFile(2, {fixtures::AbrComputedRecord(25, 19, 80, 30, 90),
                                     fixtures::AbrSampledRecord(2, 15, "Chalk", 6, 4, 16, true, Ramp(24, 11))})},
        {"set.brushset", fixtures::ProcreateSampleSet()},
        {"inverted.brush", procreate_brush},
    };
}

std::vector<Fixture> ToolparamFixtures() {
    using fixtures::BytesOf;
    using fixtures::CrLfText;
    // Each options object changes one field and leaves the others at their defaults, so every
    // bitmap using one departs from the plain form in a single respect.
    fixtures::BmpOptions top_down;
    top_down.top_down = true;
    fixtures::BmpOptions eight;
    eight.bits_per_pixel = 8;
    fixtures::BmpOptions thirty_two;
    thirty_two.bits_per_pixel = 32;
    // Every name must be one of kToolparamPlaces; "other.conf" and "bristle/input.bmp" are places
    // without a fixture here. The ramps hold one value per pixel whatever the bit depth, so 5 x 4
    // takes 20 values even at 32 bits.
    return {
        {"toolnrm/input.ini",
         CrLfText({"[ToolParam]", "id=4", "name=Water", "size=125", "minsize=30", "dens=80", "edge=60", "blend=40",
                   "moist=20", "color=50", "qual=2", "bshpr=1", "bshtex=1", "bshtex_dens=70"})},
        {"scatter/leaf.ini", CrLfText({"[Parameters]", "scattering=50", "scaling=50", "anglecontrol=2", "sizejitter=20",
                                       "anglejitter=30", "useoriginalsize=1", "spacing=40"})},
        {"brushform.conf", CrLfText(fixtures::kBrushformLines)},
        {"brushtex.conf", CrLfText(fixtures::kBrushtexLines)},
        {"papertex.conf", CrLfText(fixtures::kPapertexLines)},
        {"blotmap/input.bmp", fixtures::Bmp(7, 5, Ramp(35, 7), eight)},
        {"brushtex/input.bmp", fixtures::Bmp(6, 3, Ramp(18, 11), top_down)},
        {"papertex/input.bmp", fixtures::Bmp(5, 4, Ramp(20, 9), thirty_two)},
        {"elemap/input.bmp", fixtures::FlatBmp(4, 4, 90)},
        {"scatter/input.bmp", fixtures::Bmp(9, 2, Ramp(18, 14))},
        {"input.bmp", fixtures::Bmp(3, 7, Ramp(21, 12), eight)},
    };
}

namespace {

// Deflate's bits, least significant first.
class BitWriter {
public:
    // Sends the low bits of the value, lowest first: Put(14, 4) writes 0, 1, 1, 1. Header fields
    // and extra bits go this way.
    void Put(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) PutBit((value >> i) & 1);
    }
    // A Huffman code goes most significant bit first.
    void PutCode(uint32_t code, int length) {
        // PutCode(2, 2) writes 1 then 0. Put would send the same value as 0 then 1, which a
        // decoder would read as a different code.
        for (int i = length - 1; i >= 0; --i) PutBit((code >> i) & 1);
    }
    // Fills the open byte bit by bit, appends whole zero bytes at once, then writes the rest
    // singly. With 6 bits used and 21 to write, that is 2 bits, 2 bytes and 3 bits. The bulk step
    // is what keeps very long streams quick to build.
    void PutZeroBits(uint64_t count) {
        while (count > 0 && bit_ != 0) {
            PutBit(0);
            --count;
        }
        // Whole bytes may be appended only on a byte boundary. If the loop ran out of bits before
        // reaching one, the count is 0 and nothing is added.
        bytes_.resize(bytes_.size() + size_t(count / 8), 0);
        for (uint64_t i = 0; i < count % 8; ++i) PutBit(0);
    }
    // Moves the buffer out, so the writer is spent afterwards. Unused high bits of the last byte
    // are already zero, which pads the stream to a whole byte.
    Bytes Finish() { return std::move(bytes_); }

private:
    void PutBit(uint32_t bit) {
        // Position 0 means that the last byte is full or that there is none yet, so a fresh zero
        // byte is needed before the OR.
        if (bit_ == 0) bytes_.push_back(0);
        bytes_.back() |= uint8_t(bit << bit_);
        bit_ = (bit_ + 1) % 8;
    }
    Bytes bytes_;
    // Next free bit in the last byte, 0 to 7.
    int bit_ = 0;
};

}  // namespace

// One dynamic block whose codes are: literal 0 "10", end of block "11",
// length 258 "0"; distances 1 "0" and 2 "1".
Bytes ZlibZeroStream(uint64_t count) {
    BitWriter out;
    out.Put(1, 1);   // last block
    out.Put(2, 2);   // dynamic Huffman
    // The three counts are stored less their minimum: 286 - 257 = 29, 2 - 1 = 1 and 18 - 4 = 14.
    out.Put(29, 5);  // 286 literal/length codes
    out.Put(1, 5);   // 2 distance codes
    out.Put(14, 4);  // 18 code-length codes, in the order 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1
    // Read against the order above: index 2 gives symbol 18 one bit, index 15 gives symbol 2 two
    // bits, and index 17 gives symbol 1 two bits.
    const uint32_t code_length_lengths[18] = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2};
    for (uint32_t length : code_length_lengths) out.Put(length, 3);
    // Code-length codes: 18 "0", 1 "10", 2 "11".
    auto zeros = [&](uint32_t run) {  // symbol 18: 11..138 zero lengths
        out.PutCode(0, 1);
        // The run length follows its code as plain extra bits, so it goes through Put, not
        // PutCode.
        out.Put(run - 11, 7);
    };
    out.PutCode(3, 2);  // literal 0: length 2
    // One run reaches 138 at most, so the 255 unused literals take two: 138 + 117. In all, 1 + 255
    // + 1 + 28 + 1 makes the 286 lengths announced.
    zeros(138);
    zeros(117);         // literals 1..255 unused
    out.PutCode(3, 2);  // end of block: length 2
    zeros(28);          // lengths 257..284 unused
    out.PutCode(2, 2);  // length 258: length 1
    out.PutCode(2, 2);  // distance 1: length 1
    // Distance 2 is never used by the data; it is there so that two one-bit codes fill the
    // distance code completely.
    out.PutCode(2, 2);  // distance 2: length 1

    // From here the same bits are read with the new codes, where "10" is literal 0. A copy at
    // distance 1 needs a byte before it, so one literal must come first.
    out.PutCode(2, 2);  // the first zero as a literal
    // For a count of 1000, 999 bytes remain: 3 copies give 774 and 225 literals give the rest. A
    // count of 0 would wrap round in the subtraction, hence the lower bound of 1.
    const uint64_t copies = (count - 1) / 258;
    // Neither length 258 nor distance 1 has extra bits, so a copy is exactly two zero bits and the
    // whole run can be written in bulk.
    out.PutZeroBits(copies * 2);  // each copy: length 258 "0", distance 1 "0"
    for (uint64_t i = 0; i < (count - 1) % 258; ++i) out.PutCode(2, 2);
    out.PutCode(3, 2);  // end of block

    Bytes stream = out.Finish();
    // Room for the header is made only now, since the bit writer starts at the first Deflate byte.
    // The check value is appended last, on a byte boundary.
    stream.insert(stream.begin(), 2, 0);
    stream[0] = 0x78;  // deflate, 32 KiB window
    stream[1] = 0x01;  // no dictionary; the pair is a multiple of 31
    // Adler-32 of zeros: the low sum stays 1, the high sum counts the bytes.
    fixtures::AppendBigEndian32(stream, uint32_t((count % 65521) << 16 | 1));
    return stream;
}

// The height must be at least 1, or the stream would be asked for zero bytes.
Bytes ZeroGreyPng(uint32_t width, uint32_t height, uint8_t bit_depth) {
    Bytes header;
    fixtures::AppendBigEndian32(header, width);
    fixtures::AppendBigEndian32(header, height);
    header.insert(header.end(), {bit_depth, 0, 0, 0, 0});  // grey, deflate, no interlace
    // The extra byte is the row's filter type. At 4096 x 4096 and 8 bits a row is 4097 bytes and
    // the image 16781312; 64-bit arithmetic keeps larger sizes from wrapping.
    const uint64_t row_bytes = 1 + uint64_t(width) * (bit_depth / 8);
    return fixtures::PngFile({{"IHDR", header}, {"IDAT", ZlibZeroStream(row_bytes * height)}, {"IEND", {}}});
}

// The member is taken by value because its name is changed here; its other fields, including any
// false sizes a test has set, pass through untouched.
fixtures::Bytes ProcreateWith(fixtures::ZipMember member, bool brush_set) {
    // Both members get the same prefix, which keeps the archive and its image in one folder.
    const std::string prefix = brush_set ? "U/" : "";
    member.name = prefix + member.name;
    return fixtures::ZipArchive(
        {{prefix + "Brush.archive",
          velmo::fixtures::MakeBrushArchive({{"name", std::string("P")}}, velmo::fixtures::PlistForm::Binary)},
         member});
}

fixtures::Bytes ProcreateSetOf(uint32_t count, const fixtures::Bytes& shape) {
    std::vector<fixtures::ZipMember> members;
    // Folders are written in counting order, and the numbers are not padded, so sorting by text
    // would put "F10" before "F2". The test of the brush ceiling expects the last brush kept to be
    // "F4095".
    for (uint32_t i = 0; i < count; ++i) {
        const std::string folder = "F" + std::to_string(i);
        members.push_back({folder + "/Brush.archive",
                           velmo::fixtures::MakeBrushArchive({{"name", folder}}, velmo::fixtures::PlistForm::Binary)});
        // Each brush gets its own copy of the shape, so the archive grows with count times the
        // size of the image.
        if (!shape.empty()) members.push_back({folder + "/Shape.png", shape});
    }
    return fixtures::ZipArchive(members);
}

}  // namespace hostile
