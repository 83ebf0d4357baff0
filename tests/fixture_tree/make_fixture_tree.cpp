// make_fixture_tree: writes a folder of brush files, made by our own
// builders, on which the Linux and the Windows builds of the plug-ins are
// run side by side; with --samples, the few small brushes of samples/.
//
//   make_fixture_tree DIR            the comparison tree
//   make_fixture_tree --samples DIR  the sample brushes
//
// Files are written below DIR with UTF-8 names; DIR and its folders are
// made as needed, and files already there are replaced.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "abr_fixtures.h"
#include "bmp_fixtures.h"
#include "fixtures.h"
#include "kpp_fixtures.h"
#include "preset_fixtures.h"
#include "procreate_fixtures.h"
#include "sai_tree.h"
#include "zip_fixtures.h"

namespace {

using fixtures::Bytes;
using fixtures::BytesOf;
using fixtures::GimpBrush;
using fixtures::GimpHose;
using fixtures::GimpParametric;

class Tree {
public:
    explicit Tree(std::filesystem::path root) : root_(std::move(root)) {}

    void Write(const std::string& relative, const Bytes& bytes) const {
        // u8path: the relative name is UTF-8 whatever the locale says.
        std::filesystem::path full = root_ / std::filesystem::u8path(relative);
        std::filesystem::create_directories(full.parent_path());
        std::ofstream file(full, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!file) throw std::runtime_error("cannot write " + full.string());
    }
    void Write(const std::string& relative, const std::string& text) const { Write(relative, BytesOf(text)); }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

// ---- pixel patterns ------------------------------------------------------

// A soft round dab: 255 at the centre, falling to 0 at the rim.
Bytes SoftDab(int size) {
    Bytes grey;
    double centre = (size - 1) / 2.0, radius = size / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double distance = std::hypot(x - centre, y - centre) / radius;
            grey.push_back(uint8_t(distance >= 1.0 ? 0 : std::lround(255.0 * (1.0 - distance * distance))));
        }
    }
    return grey;
}

// A diagonal ramp, so that a transposed or flipped plane shows.
Bytes Ramp(int width, int height) {
    Bytes grey;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) grey.push_back(uint8_t((x * 255 / std::max(width - 1, 1) + y * 7) & 0xff));
    }
    return grey;
}

// RGBA pixels: opaque dark ink where the dab is strong, fading alpha at
// the rim, and a light opaque corner that reads as no paint.
Bytes ColourDab(int size) {
    Bytes dab = SoftDab(size), rgba;
    for (int i = 0; i < size * size; ++i) {
        bool corner = i % size < size / 4 && i / size < size / 4;
        uint8_t r = corner ? 240 : uint8_t(40 + i % 50), g = corner ? 235 : 20, b = corner ? 220 : uint8_t(90 - i % 40);
        rgba.insert(rgba.end(), {r, g, b, corner ? uint8_t(255) : dab[size_t(i)]});
    }
    return rgba;
}

// A thumbnail as a preset shows itself: a 64x64 S-shaped stroke in `ink`
// on light grey paper, thickening as the pen presses harder towards the
// middle.
Bytes StrokeThumbnail(uint8_t red, uint8_t green, uint8_t blue) {
    constexpr int kSide = 64;
    Bytes rgba(size_t(kSide) * kSide * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = 214, rgba[i + 3] = 255;
    for (int step = 0; step <= 200; ++step) {
        const double t = step / 200.0, pressure = 1 - std::abs(2 * t - 1);
        const double cx = 8 + 48 * t, cy = 32 - 16 * std::sin(2 * 3.14159265358979 * t), radius = 0.8 + 3.5 * pressure;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) > radius) continue;
                uint8_t* pixel = &rgba[(size_t(y) * kSide + size_t(x)) * 4];
                pixel[0] = red, pixel[1] = green, pixel[2] = blue;
            }
        }
    }
    return fixtures::EncodePng(kSide, kSide, 4, rgba);
}

// A preset that paints with a GIMP tip, embedded unless `tip` is empty,
// with a pressure curve on size and its opacity and flow set.
Bytes TipPreset(const std::string& name, const std::string& tip_file, const Bytes& tip) {
    std::string sensor =
        "<params id=\"sensorslist\"><ChildSensor id=\"pressure\"><curve>0,0;0.5,0.25;1,1;</curve>"
        "</ChildSensor></params>";
    std::string definition = "<Brush type=\"gbr_brush\" filename=\"" + tip_file +
                             "\" scale=\"1\" spacing=\"0.08\" angle=\"0\" ColorAsMask=\"1\"/>";
    std::string resources =
        tip.empty() ? "" : " <resources>" + fixtures::EmbeddedResource("brushes", tip_file, tip) + "</resources>";
    return fixtures::KppFile(fixtures::PresetXml(name, "paintbrush",
                                                 {{"brush_definition", definition},
                                                  {"OpacityValue", "0.85"},
                                                  {"FlowValue", "0.6"},
                                                  {"PressureSize", "true"},
                                                  {"SizeSensor", sensor}},
                                                 resources),
                             "zTXt", StrokeThumbnail(40, 40, 48));
}

// An automatic square tip: drawn round, with a note.
Bytes AutoPreset(const std::string& name) {
    std::string definition =
        "<Brush type=\"auto_brush\" scale=\"0.5\" spacing=\"0.1\" angle=\"0.7853982\" randomness=\"0\">"
        "<MaskGenerator type=\"rect\" diameter=\"40\" ratio=\"0.5\" hfade=\"0.6\" vfade=\"1\" spikes=\"2\"/></Brush>";
    return fixtures::KppFile(fixtures::PresetXml(name, "paintbrush", {{"brush_definition", definition}}), "tEXt");
}

// ---- the comparison tree -------------------------------------------------

void WriteGimpFixtures(const Tree& tree) {
    // 9x5 grey ramp with a name in its header.
    tree.Write("gimp/grey ramp.gbr", GimpBrush(9, 5, 1, Ramp(9, 5), "Grey ramp"));
    // 12x12 RGBA dab: colour-as-mask turns dark opaque ink into paint.
    tree.Write("gimp/colour dab.gbr", GimpBrush(12, 12, 4, ColourDab(12), "Colour dab"));
    // Header size 28: no name, so the brush is named after its file.
    tree.Write("gimp/Chalk 02.gbr", GimpBrush(6, 3, 1, Ramp(6, 3)));
    // A UTF-8 name in the header.
    tree.Write("gimp/utf8 name.gbr", GimpBrush(4, 4, 1, SoftDab(4), "Kohle \xE2\x80\x93 grob \xE5\xA2\xA8"));
    // Upper-case extension.
    tree.Write("gimp/LOUD.GBR", GimpBrush(3, 2, 1, {0, 50, 100, 150, 200, 250}, "Loud"));
    // Hoses: named with three cells; unnamed (empty first line) with one;
    // a carriage return before the line feed stays in the name.
    Bytes cell_a = GimpBrush(5, 5, 1, SoftDab(5)), cell_b = GimpBrush(5, 5, 1, Ramp(5, 5));
    tree.Write("gimp/three cells.gih",
               GimpHose("Three cells", "3 ncells:3 cellwidth:5 cellheight:5 step:100 dim:1 placement:constant",
                        {cell_a, cell_b, cell_a}));
    tree.Write("gimp/Unnamed hose.gih", GimpHose("", "1 ncells:1", {cell_b}));
    tree.Write("gimp/crlf hose.gih", GimpHose("Crlf\r", "2 ncells:2\r", {cell_a, cell_b}));
    tree.Write(
        "gimp/colour hose.gih",
        GimpHose("Colour hose", "2 ncells:2", {GimpBrush(12, 12, 4, ColourDab(12)), GimpBrush(2, 2, 1, {1, 2, 3, 4})}));
    // Parametric brushes, drawn as round dabs: a soft 1.0 circle; a 1.5
    // five-spiked diamond with CRLF lines; an unnamed 1.5 square, named
    // after its file.
    tree.Write("gimp/soft circle.vbr",
               GimpParametric({"GIMP-VBR", "1.0", "Soft circle", "10", "12.5", "0.25", "1", "0"}));
    tree.Write("gimp/star.vbr",
               GimpParametric({"GIMP-VBR", "1.5", "Star", "diamond", "50", "20", "5", "1", "2.5", "17.5"}, "\r\n"));
    tree.Write("gimp/Flat Block.VBR",
               GimpParametric({"GIMP-VBR", "1.5", "", "square", "15", "8", "2", "0.9", "3", "-30"}));
    // A brush in a folder with a Japanese name, named after its file.
    tree.Write("\xE3\x83\x96\xE3\x83\xA9\xE3\x82\xB7/\xE7\xAD\x86.gbr", GimpBrush(7, 4, 1, Ramp(7, 4)));
}

void WriteBrokenFixtures(const Tree& tree) {
    Bytes good = GimpBrush(4, 3, 1, Ramp(4, 3), "Good");
    Bytes short_by_one(good.begin(), good.end() - 1);
    tree.Write("broken/short by one.gbr", short_by_one);
    Bytes bad_magic = good;
    bad_magic[20] = 'X';  // "XIMP"
    tree.Write("broken/bad magic.gbr", bad_magic);
    tree.Write("broken/version 1.gbr", GimpBrush(4, 3, 1, Ramp(4, 3), "Old", 1));
    tree.Write("broken/three bytes per pixel.gbr", GimpBrush(2, 2, 3, Bytes(12, 9)));
    tree.Write("broken/too wide.gbr", GimpBrush(4097, 1, 1, Bytes(4097, 1)));
    Bytes lying_header = good;
    lying_header[0] = 0x7f;  // header size 0x7f00001f: far past the end
    tree.Write("broken/header past end.gbr", lying_header);
    tree.Write("broken/header only.gbr", Bytes(good.begin(), good.begin() + 20));
    // Name line ends, the parameter line never does.
    tree.Write("broken/no second line.gih", BytesOf("Hose\n3 ncells:3"));
    tree.Write("broken/no tips.gih", BytesOf("Hose\n3 ncells:3\n"));
    tree.Write("broken/text.gbr", "this is not a brush\n");
    // Parametric brushes: one cut before its angle, one with 40 spikes.
    tree.Write("broken/no angle.vbr", GimpParametric({"GIMP-VBR", "1.0", "Cut", "10", "5", "1", "1"}));
    tree.Write("broken/forty spikes.vbr",
               GimpParametric({"GIMP-VBR", "1.5", "Spiky", "circle", "10", "5", "40", "1", "1", "0"}));
    // A PNG thumbnail without any preset text chunk.
    tree.Write("broken/no preset.kpp", fixtures::EncodePng(2, 2, 1, {0, 80, 160, 240}));
    tree.Write("broken/not a zip.bundle", "PK but nothing more");
    tree.Write("broken/half a bitmap.bmp", [] {
        Bytes bitmap = fixtures::FlatBmp(8, 8, 120);
        bitmap.resize(bitmap.size() / 2);
        return bitmap;
    }());
    tree.Write("broken/no section.ini", "name=pen\nsize=10\n");
    tree.Write("broken/other list.conf", "1,blotmap\\x.bmp\n");
    // Empty files of every extension read as unreadable.
    for (const char* name : {"empty/empty.gbr", "empty/empty.gih", "empty/empty.kpp", "empty/empty.bundle",
                             "empty/empty.ini", "empty/brushform.conf", "empty/empty.bmp", "empty/empty.txt"}) {
        tree.Write(name, Bytes());
    }
    // Extensions no plug-in lists go to the first plug-in, which refuses them.
    tree.Write("unknown/readme.txt", "brushes live here\n");
    tree.Write("unknown/no extension", good);
    tree.Write("unknown/tip.gbr.bak", good);
    tree.Write("unknown/pattern.pat", good);
}

// A preset that names its tip and a paper pattern, both left to the bundle.
Bytes PatternPreset(const std::string& name, const std::string& tip_file, const std::string& pattern_file) {
    std::string definition = "<Brush type=\"gbr_brush\" filename=\"" + tip_file + "\" scale=\"2\" spacing=\"0.2\"/>";
    return fixtures::KppFile(fixtures::PresetXml(name, "paintbrush",
                                                 {{"brush_definition", definition},
                                                  {"Texture/Pattern/Enabled", "true"},
                                                  {"Texture/Pattern/PatternFileName", pattern_file},
                                                  {"Texture/Strength/Value", "0.7"},
                                                  {"Texture/Pattern/Scale", "0.5"}}),
                             "iTXt", StrokeThumbnail(70, 90, 150));
}

// A bundle: presets (one a folder down, one unreadable, which the host log
// reports), their tip and pattern members, and members that are no preset.
Bytes Bundle() {
    Bytes paper = fixtures::EncodePng(6, 4, 3, [] {
        Bytes rgb;
        for (int i = 0; i < 24; ++i) rgb.insert(rgb.end(), {uint8_t(i * 10), uint8_t(255 - i * 10), 128});
        return rgb;
    }());
    return fixtures::ZipArchive({
        {"mimetype", BytesOf("application/x-krita-resourcebundle")},
        {"META-INF/manifest.xml", BytesOf("<manifest/>"), true},
        {"paintoppresets/Bundle ink.kpp", TipPreset("Bundle ink", "bundle tip.gbr", Bytes())},
        {"paintoppresets/more/Grainy.kpp", PatternPreset("Grainy", "grass.gih", "paper.png"), true},
        {"paintoppresets/unreadable.kpp", BytesOf("not a PNG at all")},
        {"paintoppresets/notes.txt", BytesOf("not a preset")},
        {"brushes/bundle tip.gbr", GimpBrush(8, 8, 1, SoftDab(8), "Bundle tip"), true},
        {"brushes/grass.gih",
         GimpHose("Grass", "2 ncells:2", {GimpBrush(4, 6, 1, Ramp(4, 6)), GimpBrush(1, 1, 1, {9})})},
        {"patterns/paper.png", paper},
    });
}

void WriteKritaFixtures(const Tree& tree) {
    tree.Write("krita/Soft ink.kpp", TipPreset("Soft ink", "ink.gbr", GimpBrush(10, 6, 1, Ramp(10, 6), "Ink")));
    tree.Write("krita/Square auto.kpp", AutoPreset("Square auto"));
    tree.Write("krita/Brush set.bundle", Bundle());
    tree.Write("krita/Tips only.bundle", fixtures::ZipArchive({{"brushes/a.gbr", GimpBrush(2, 2, 1, {1, 2, 3, 4})}}));
}

void WriteSaiFixtures(const Tree& tree) {
    tree.Write("sai/plain grey.bmp", fixtures::FlatBmp(6, 4, 90));
    fixtures::BmpOptions top_down;
    top_down.top_down = true;
    tree.Write("sai/ramp top down.bmp", fixtures::Bmp(5, 3, Ramp(5, 3), top_down));
    tree.Write("sai/colour 32.bmp", fixtures::FlatBmp(4, 4, 200, 32));
}

// SAI tool files outside any SAI installation: the lists they name by
// number are nowhere to be found.
void WriteLoneSaiTools(const Tree& tree) {
    tree.Write("sai/lone/Pen.ini", "[ToolParam]\r\nid=1\r\nsize=60\r\nbshpr=3\r\nbshtex=2\r\n");
    tree.Write("sai/lone/Blur.ini", "[ToolParam]\r\nid=42\r\nqual=2\r\n");
    tree.Write("sai/lone/scatter/No tip.ini", "[Parameters]\r\nopacity=70\r\ngaussiandistribution=1\r\n");
}

// A SAI installation whose lists hold Shift-JIS names (the ANSI code page
// of a Japanese system), with SAI 1 tool files and a SAI 2 scatter brush.
// Brush names come out as UTF-8 only where the ANSI code page is 932, so
// the Windows build is run on it under a Japanese locale.
void WriteSaiInstallation(const Tree& tree) {
    fixtures::SaiTree sai;
    sai.WriteTool("Pen.ini",
                  "[ToolParam]\r\nid=1\r\nsize=125\r\nminsize=30\r\ndens=80\r\nedge=60\r\nbshpr=1\r\nbshtex=1\r\n"
                  "bshtex_dens=50\r\n");
    sai.WriteTool("Water.ini", "[ToolParam]\r\nid=4\r\nblend=40\r\nmoist=20\r\nqual=1\r\nbshpr=2\r\nbshtex=2\r\n");
    // Named in Shift-JIS ("brush", 0x95 0x4D); shape 5 and texture 3 are
    // listed by Shift-JIS names.
    sai.WriteTool("Soft.ini", "[ToolParam]\r\nname=\x95\x4D\r\nid=3\r\nbshpr=5\r\nbshtex=3\r\n");
    sai.WriteTool("Odd.ini", "[ToolParam]\r\nid=-7\r\nbshpr=4\r\nbshtex=9\r\n");
    // Tool files as SAI saves them, naming shape and texture by name: one in
    // Shift-JIS ("pencil", 0x89 0x94 0x95 0x4D), one in UTF-16 ("watercolour").
    sai.WriteLines("toolnrm/Pencil.ini", fixtures::SavedToolLines({{"name", "\x89\x94\x95\x4D"},
                                                                   {"brsize", "80"},
                                                                   {"f_prs2dp", "1"},
                                                                   {"dpmin", "30"},
                                                                   {"dpmax", "70"},
                                                                   {"brfnam", fixtures::kSoftShiftJis},
                                                                   {"bfval", "70"},
                                                                   {"texnam", fixtures::kWashiShiftJis}}));
    std::string watercolour;
    for (const std::string& line : fixtures::SavedToolLines({{"id", "4"},
                                                             {"name", "\xE6\xB0\xB4\xE5\xBD\xA9"},
                                                             {"water", "40"},
                                                             {"brfnam", fixtures::kSoftUtf8},
                                                             {"texnam", "paper"},
                                                             {"txval", "60"}})) {
        watercolour += line + "\r\n";
    }
    sai.Write("toolnrm/Watercolour.ini", fixtures::Utf16LeFile(watercolour));
    sai.WriteLines(
        "toolnrm/Eraser.ini",
        fixtures::SavedToolLines({{"id", "16"}, {"name", "Eraser"}, {"brfnam", "Spread"}, {"texnam", "[None]"}}));
    std::filesystem::create_directories(tree.root() / "cp932");
    std::filesystem::copy(sai.root(), tree.root() / "cp932" / "SAI",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

// Whole SAI installations, one per code page their names are written in,
// each in sai-installs/<label>/SAI.  The names every brush of them must
// carry, in UTF-8, go to sai-installs/expected-names.txt, one a line after
// the installation's label and a tab: two installations share names.
void WriteSaiInstallations(const Tree& tree) {
    std::string expected;
    for (fixtures::SaiLocale locale : fixtures::kAllSaiLocales) {
        const fixtures::CorpusInstallation install = fixtures::MakeCorpusInstallation(locale);
        const std::string folder = "sai-installs/" + install.label + "/SAI/";
        for (const auto& [path, bytes] : install.files) tree.Write(folder + path, bytes);
        for (const fixtures::CorpusTool& tool : install.tools) expected += install.label + "\t" + tool.name + "\n";
        for (const fixtures::CorpusList& list : install.lists) {
            for (const std::string& name : list.names) expected += install.label + "\t" + name + "\n";
        }
    }
    tree.Write("sai-installs/expected-names.txt", expected);
}

// Procreate sets and brushes as the tests build them, and the shared
// geologic template zipped into a .brush when the shared files are there.
void WriteProcreateFixtures(const Tree& tree) {
    for (const fixtures::ProcreateFile& file : fixtures::ProcreateFixtureFiles()) {
        tree.Write("procreate/" + file.name, file.bytes);
    }
    const std::filesystem::path geologic = std::filesystem::path(VELMO_PROCREATE_CORPUS) / "geologic-template";
    if (!std::filesystem::exists(geologic / "Brush.archive")) return;
    auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    };
    tree.Write(
        "procreate/geologic.brush",
        fixtures::ZipArchive({{"Brush.archive", read(geologic / "Brush.archive"), true},
                              {"Grain.png", read(geologic / "Grain.png"), true},
                              {"QuickLook/Thumbnail.png", read(geologic / "QuickLook" / "Thumbnail.png"), true}}));
}

void WriteTree(const Tree& tree) {
    WriteProcreateFixtures(tree);
    WriteGimpFixtures(tree);
    WriteBrokenFixtures(tree);
    WriteKritaFixtures(tree);
    WriteSaiFixtures(tree);
    WriteLoneSaiTools(tree);
    WriteSaiInstallation(tree);
    WriteSaiInstallations(tree);
}

// ---- the samples ---------------------------------------------------------

// An eraser as the painting program's own default erasers are written: it
// erases by its blending mode with the eraser switch off, spaces its dabs
// automatically, and has scatter, mirroring and a masking brush set up but
// switched off or unusable; its size also follows speed.  The name is
// escaped as attribute values are.
Bytes EraserPreset() {
    std::string definition =
        "<Brush type=\"auto_brush\" spacing=\"0.1\" useAutoSpacing=\"1\" autoSpacingCoeff=\"1.2\" angle=\"0\">"
        "<MaskGenerator type=\"circle\" diameter=\"50\" ratio=\"1\" hfade=\"0.87\" vfade=\"0.87\" "
        "spikes=\"2\"/></Brush>";
    std::string size_sensor =
        "<!DOCTYPE params> <params id=\"sensorslist\"> <ChildSensor id=\"pressure\"> "
        "<curve>0,0;0.4,0.3;1,1;</curve> </ChildSensor> <ChildSensor id=\"speed\"> <curve>0,1;1,0.5;</curve> "
        "</ChildSensor> </params> ";
    return fixtures::KppFile(fixtures::PresetXml("Soft &amp; round eraser", "paintbrush",
                                                 {{"CompositeOp", "erase"},
                                                  {"EraserMode", "false"},
                                                  {"brush_definition", definition},
                                                  {"OpacityValue", "1"},
                                                  {"PressureSize", "true"},
                                                  {"SizeSensor", size_sensor},
                                                  {"PressureScatter", "false"},
                                                  {"ScatterUseCurve", "true"},
                                                  {"ScatterValue", "5"},
                                                  {"ScatterSensor", "<params id=\"pressure\"/>"},
                                                  {"PressureMirror", "false"},
                                                  {"HorizontalMirrorEnabled", "true"},
                                                  {"MaskingBrush/Enabled", "true"}}),
                             "zTXt", StrokeThumbnail(150, 150, 150));
}

// The quick-brush engine keeps its round dab in plain settings.
Bytes QuickBrushPreset() {
    return fixtures::KppFile(fixtures::PresetXml("Quick marker", "roundmarker",
                                                 {{"diameter", "24"},
                                                  {"spacing", "0.1"},
                                                  {"useAutoSpacing", "true"},
                                                  {"autoSpacingCoeff", "0.8"},
                                                  {"OpacityValue", "0.9"}}),
                             "zTXt", StrokeThumbnail(170, 40, 40));
}

// A MyPaint inking pen as MyPaint 2 writes one: thin at light pressure,
// fading in, a slightly flattened dab, and smoothing that becomes a note.
constexpr char kInkPenMyb[] = R"({
    "comment": "MyPaint brush file",
    "group": "",
    "parent_brush_name": "",
    "settings": {
        "dabs_per_actual_radius": {"base_value": 3.0, "inputs": {}},
        "elliptical_dab_angle": {"base_value": 60.0, "inputs": {}},
        "elliptical_dab_ratio": {"base_value": 1.6, "inputs": {}},
        "hardness": {"base_value": 0.9, "inputs": {}},
        "opaque": {"base_value": 1.0, "inputs": {}},
        "opaque_multiply": {"base_value": 0.0, "inputs": {"pressure": [[0.0, 0.0], [0.3, 0.8], [1.0, 1.0]]}},
        "radius_logarithmic": {"base_value": 1.4, "inputs": {"pressure": [[0.0, -1.2], [0.5, -0.3], [1.0, 0.2]]}},
        "slow_tracking": {"base_value": 1.5, "inputs": {}}
    },
    "version": 3
}
)";

void WriteSamples(const Tree& tree) {
    tree.Write("soft-round.gbr", GimpBrush(32, 32, 1, SoftDab(32), "Soft round"));
    tree.Write("ink-dab.gbr", GimpBrush(24, 24, 4, ColourDab(24), "Ink dab"));
    tree.Write("grass.gih", GimpHose("Grass", "3 ncells:3 cellwidth:16 cellheight:16 step:100 dim:1",
                                     {GimpBrush(16, 16, 1, SoftDab(16)), GimpBrush(16, 16, 1, Ramp(16, 16)),
                                      GimpBrush(16, 16, 1, SoftDab(16))}));
    tree.Write("hard-round.vbr", GimpParametric({"GIMP-VBR", "1.0", "Hard round", "10", "16", "0.9", "1", "0"}));
    tree.Write("star.vbr", GimpParametric({"GIMP-VBR", "1.5", "Star", "diamond", "50", "20", "5", "1", "2.5", "17.5"}));
    tree.Write("pencil.kpp", TipPreset("Pencil", "pencil tip.gbr", GimpBrush(12, 12, 1, SoftDab(12), "Pencil tip")));
    tree.Write("round-eraser.kpp", EraserPreset());
    tree.Write("quick-marker.kpp", QuickBrushPreset());
    tree.Write("ink-pen.myb", BytesOf(kInkPenMyb));
    tree.Write("ink-pen_prev.png", StrokeThumbnail(30, 30, 30));
    tree.Write("leaf-scatter.abr", fixtures::AbrLeafScatterSample());
    tree.Write("ink-and-grain.brushset", fixtures::ProcreateSampleSet());
    Bytes canvas = fixtures::EncodePng(8, 8, 1, Ramp(8, 8));
    tree.Write("two-brushes.bundle",
               fixtures::ZipArchive({
                   {"mimetype", BytesOf("application/x-krita-resourcebundle")},
                   {"paintoppresets/Dry ink.kpp", TipPreset("Dry ink", "dry.gbr", Bytes()), true},
                   {"paintoppresets/Canvas grain.kpp", PatternPreset("Canvas grain", "dry.gbr", "canvas.png"), true},
                   {"brushes/dry.gbr", GimpBrush(10, 10, 1, SoftDab(10), "Dry"), true},
                   {"patterns/canvas.png", canvas},
               }));
    // A small SAI resource folder: its shape and texture lists with their
    // bitmaps, a SAI 1 tool a folder down that names both by number, and a
    // SAI 2 scatter brush with its tip beside it.
    tree.Write("sai/brushform.conf", fixtures::CrLfText({"1,blotmap\\dots.bmp"}));
    tree.Write("sai/brushtex.conf", fixtures::CrLfText({"1,brushtex\\canvas.bmp"}));
    tree.Write("sai/blotmap/dots.bmp", fixtures::Bmp(16, 16, SoftDab(16)));
    tree.Write("sai/brushtex/canvas.bmp", fixtures::Bmp(16, 16, Ramp(16, 16)));
    tree.Write("sai/toolnrm/Watercolour.ini",
               fixtures::CrLfText({"[ToolParam]", "name=Watercolour", "id=4", "size=150", "minsize=20", "dens=70",
                                   "edge=40", "blend=50", "moist=30", "bshpr=1", "bshtex=1", "bshtex_dens=60"}));
    // The same kind of tool as SAI 1 saves it: every key it writes, the
    // shape and texture named by their file stems.
    tree.Write("sai/toolnrm/Soft Brush.ini", fixtures::CrLfText(fixtures::SavedToolLines({{"id", "3"},
                                                                                          {"name", "Soft Brush"},
                                                                                          {"brsize", "250"},
                                                                                          {"szmin", "30"},
                                                                                          {"depth", "80"},
                                                                                          {"f_prs2dp", "1"},
                                                                                          {"dpmin", "20"},
                                                                                          {"dpmax", "70"},
                                                                                          {"edgehdns", "30"},
                                                                                          {"blend", "40"},
                                                                                          {"water", "20"},
                                                                                          {"stretch", "60"},
                                                                                          {"brfnam", "dots"},
                                                                                          {"bfval", "80"},
                                                                                          {"texnam", "canvas"},
                                                                                          {"txval", "50"}})));
    tree.Write("sai/scatter/Leaves.ini",
               fixtures::CrLfText({"[Parameters]", "opacity=80", "spacing=40", "scattering=50", "sizejitter=30",
                                   "anglejitter=100", "anglecontrol=2", "scaling=100"}));
    tree.Write("sai/scatter/Leaves.bmp", fixtures::Bmp(12, 12, SoftDab(12)));
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    bool samples = !arguments.empty() && arguments.front() == "--samples";
    if (samples) arguments.erase(arguments.begin());
    if (arguments.size() != 1 || arguments.front().empty() || arguments.front()[0] == '-') {
        std::fputs("usage: make_fixture_tree [--samples] DIR\n", stderr);
        return 2;
    }
    try {
        Tree tree{std::filesystem::path(arguments.front())};
        if (samples) {
            WriteSamples(tree);
        } else {
            WriteTree(tree);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_fixture_tree: %s\n", error.what());
        return 1;
    }
    return 0;
}
