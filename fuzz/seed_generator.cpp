// Writes the seed corpora: one folder per fuzz target below the folder
// named on the command line, from the test builders and, when present, the
// installed gimp-data and krita-data files (copied at run time, never kept
// in the repository).  Inputs for targets that pick a reader by their
// first byte get that byte in front.
//
//   fuzz_seeds OUT [GIMP_BRUSHES] [KRITA_DATA] [FIXTURE_TREE] [MYPAINT_DATA] [ABR_FOLDER] [PROCREATE_FOLDER]
//
// FIXTURE_TREE is a folder that make_fixture_tree wrote: its files join the
// seeds of the targets that read their extension.  ABR_FOLDER holds
// Photoshop brush files, read when it is there; PROCREATE_FOLDER Procreate
// brushes (.brush and .brushset ZIPs and unpacked folders): whole files seed
// the import slot, their archives the property-list target.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bmp_fixtures.h"
#include "codecs/zip_reader.h"
#include "fixtures.h"
#include "hostile_fixtures.h"
#include "kpp_fixtures.h"
#include "paintop_import/krita/preset_container.h"
#include "plist_fixtures.h"
#include "preset_fixtures.h"
#include "zip_fixtures.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;

// Real files above this are left out: every mutation would copy them.
constexpr uintmax_t kMaxSeedBytes = 1 << 20;

// The root of the corpora. Seed joins the target and the file name below it, so main must set it
// before a seeder runs.
fs::path g_out;
// Goes up by one for each Seed call, for the closing line of main. A repeated target and name
// replaces the earlier file but still counts.
int g_written = 0;

// A selector of 0 or more is written as one byte ahead of the input, so selector 2 with a 3-byte
// input gives a 4-byte file that starts with 02. The default of -1 writes the input alone. Just
// the target's folder is created, so `name` must not contain a folder of its own.
void Seed(const std::string& target, const std::string& name, const Bytes& bytes, int selector = -1) {
    fs::create_directories(g_out / target);
    std::ofstream file(g_out / target / name, std::ios::binary | std::ios::trunc);
    if (selector >= 0) file.put(char(selector));
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ++g_written;
}

// The text after the last dot, without the dot: "a.b.kpp" gives "kpp". With no dot, rfind returns
// npos, adding 1 wraps it to 0, and the whole name comes back.
std::string ExtensionOf(const std::string& name) { return name.substr(name.rfind('.') + 1); }

// The selector byte for fuzz_import_paintop is the position in hostile::kPaintopExtensions, so
// reordering that table changes what existing seeds mean. The extension is given without its dot
// and matched by exact case; -1 means it is not in the table.
int PaintopSelector(const std::string& extension) {
    for (int i = 0; i < int(hostile::kPaintopExtensionCount); ++i) {
        if (extension == hostile::kPaintopExtensions[i]) return i;
    }
    return -1;
}

// Wanted extensions come without a dot and match by exact case. A missing root gives an empty
// list, which is what lets the callers run when the optional data is not installed.
std::vector<fs::path> Files(const fs::path& root, const std::vector<std::string>& extensions) {
    std::vector<fs::path> found;
    if (!fs::exists(root)) return found;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        // The limit itself is allowed: a file of exactly 1048576 bytes is kept, one byte more is
        // skipped.
        if (!item.is_regular_file() || item.file_size() > kMaxSeedBytes) continue;
        const std::string extension = item.path().extension().string();
        for (const std::string& wanted : extensions) {
            if (extension == "." + wanted) found.push_back(item.path());
        }
    }
    return found;
}

// The preset text of a preset file, as the XML target's seed.
void PresetTextSeed(const std::string& name, const Bytes& preset_file) {
    velmo::PresetText xml;
    velmo::WorkAllowance work;
    if (velmo::ExtractPresetXml(work, preset_file, xml)) {
        Seed("fuzz_preset_xml", name + ".xml", Bytes(xml.text.begin(), xml.text.end()));
    }
}

// Each paintop fixture goes to the import target with its selector byte, and again to the target
// of its own format, so that the format's reader is also reached directly.
void BuilderSeeds() {
    for (const hostile::Fixture& fixture : hostile::PaintopFixtures()) {
        const std::string extension = ExtensionOf(fixture.name);
        const int selector = PaintopSelector(extension);
        Seed("fuzz_import_paintop", fixture.name, fixture.bytes, selector);
        if (extension == "kpp") Seed("fuzz_preset_container", fixture.name, fixture.bytes);
        if (extension == "bundle") Seed("fuzz_zip", fixture.name, fixture.bytes);
        // The first byte for fuzz_tip_image is numbered separately from the import selectors: 0
        // goes with gbr, 1 with gih, 2 with PNG tips and 3 with patterns.
        if (extension == "gbr") Seed("fuzz_tip_image", fixture.name, fixture.bytes, 0);
        if (extension == "gih") Seed("fuzz_tip_image", fixture.name, fixture.bytes, 1);
        if (extension == "vbr") Seed("fuzz_parametric_brush", fixture.name, fixture.bytes);
        if (extension == "myb") Seed("fuzz_mypaint_brush", fixture.name, fixture.bytes);
        if (extension == "abr") Seed("fuzz_abr", fixture.name, fixture.bytes);
    }
    for (const hostile::Fixture& fixture : hostile::ToolparamFixtures()) {
        std::string flat = fixture.name;
        // Toolparam fixture names can hold a folder, which Seed would not create:
        // "toolnrm/input.ini" is stored as "toolnrm_input.ini".
        for (char& c : flat) c = c == '/' ? '_' : c;
        for (size_t place = 0; place < hostile::kToolparamPlaceCount; ++place) {
            // The comparison needs the name with its slashes, not `flat`. A fixture that matches
            // no place gets no import seed but can still reach the format targets below.
            if (fixture.name == hostile::kToolparamPlaces[place]) {
                Seed("fuzz_import_toolparam", flat, fixture.bytes, int(place));
            }
        }
        const std::string extension = ExtensionOf(fixture.name);
        if (extension == "ini") Seed("fuzz_ini", flat, fixture.bytes);
        if (extension == "conf") Seed("fuzz_sai_list", flat, fixture.bytes);
        if (extension == "bmp") Seed("fuzz_bmp", flat, fixture.bytes);
    }

    // PNG tips of every channel layout.
    for (int channels = 1; channels <= 4; ++channels) {
        Bytes pixels(size_t(5 * 3 * channels));
        // The product wraps at 256, so the values stay spread out: byte 15 is 255 and byte 16 is
        // 272 - 256 = 16.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 17);
        Seed("fuzz_tip_image", "png" + std::to_string(channels), fixtures::EncodePng(5, 3, channels, pixels), 2);
    }

    // GIMP patterns of every pixel depth, for the pattern reader.
    for (uint32_t depth = 1; depth <= 4; ++depth) {
        Bytes pixels(size_t(4 * 3 * depth));
        // Wraps in the same way: byte 11 is 253 and byte 12 is 276 - 256 = 20.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 23);
        Seed("fuzz_tip_image", "pat" + std::to_string(depth), fixtures::GimpPattern(4, 3, depth, pixels), 3);
    }

    // Preset texts: the embedded-resource form, sensors, an auto tip.
    const std::string sensor =
        "<!DOCTYPE params> <params id=\"sensorslist\"> <ChildSensor id=\"pressure\"> "
        "<curve>0,0;0.5,0.2;1,1;</curve> </ChildSensor> <ChildSensor id=\"fuzzy\"/> </params>";
    // The tip is named t.gbr both in brush_definition and in the embedded resource, so the two
    // must be renamed together. One sensor text serves size and opacity.
    Seed("fuzz_preset_xml", "sensors.xml",
         fixtures::BytesOf(fixtures::PresetXml(
             "Sensors", "paintbrush",
             {{"PressureSize", "true"},
              {"SizeSensor", sensor},
              {"OpacitySensor", sensor},
              {"OpacityValue", "0.5"},
              {"brush_definition", "<Brush type=\"gbr_brush\" filename=\"t.gbr\"/>"}},
             fixtures::EmbeddedResource("brushes", "t.gbr", fixtures::GimpBrush(2, 2, 1, {0, 80, 160, 240})))));
    for (const hostile::Fixture& fixture : hostile::PaintopFixtures()) {
        if (ExtensionOf(fixture.name) == "kpp") PresetTextSeed(fixture.name, fixture.bytes);
    }

    // Lists with every line form.
    Seed("fuzz_sai_list", "forms.conf",
         fixtures::BytesOf("\xEF\xBB\xBF"
                           "1,a.bmp\r\n\r\n  7 , b\\c.bmp , d \n2,\nplain.bmp\n-5,x\n99999,y\n"));
}

// Keyed archives of every value kind and set lists, in both forms.
void PlistSeeds() {
    using velmo::fixtures::PlistForm;
    const velmo::fixtures::ArchiveKeys keys = {
        {"name", std::string("Seed \xC3\xA9")},
        {"paintSize", 0.5},
        {"shapeCount", int64_t(2)},
        {"shapeInverted", true},
        {"bundledShapePath", std::string("Brush-Preset-Soft.png")},
        {"bundledGrainPath", velmo::fixtures::UnsetValue{}},
        {"dynamicsPressureSizeCurve", velmo::fixtures::CurveValue{{{0, 0}, {0.5, 0.25}, {1, 1}}}},
    };
    for (const PlistForm form : {PlistForm::Binary, PlistForm::Xml}) {
        const std::string suffix = form == PlistForm::Binary ? "_binary" : "_xml";
        Seed("fuzz_procreate_archive", "archive" + suffix, velmo::fixtures::MakeBrushArchive(keys, form));
        Seed("fuzz_procreate_archive", "set" + suffix,
             velmo::fixtures::MakeBrushSetPlist("Set", {"0A1B2C3D-0000-4000-8000-000000000001", "B"}, form));
    }
}

// Every Procreate brush below `root` for the import slot, and its
// Brush.archive, read out of a .brush ZIP or as it lies in an unpacked
// folder, for the property-list target.
void ProcreateSeeds(const fs::path& root) {
    for (const char* extension : {"brush", "brushset"}) {
        for (const fs::path& path : Files(root, {extension})) {
            Seed("fuzz_import_paintop", "procreate_" + path.filename().string(), fixtures::FileBytes(path),
                 PaintopSelector(extension));
        }
    }
    int index = 0;
    for (const fs::path& path : Files(root, {"archive"})) {
        Seed("fuzz_procreate_archive", "real" + std::to_string(index++), fixtures::FileBytes(path));
    }
    for (const fs::path& path : Files(root, {"brush"})) {
        const Bytes file = fixtures::FileBytes(path);
        velmo::WorkAllowance work;
        std::vector<velmo::ZipEntry> entries;
        if (!velmo::ReadZipDirectory(work, file, entries)) continue;
        for (const velmo::ZipEntry& entry : entries) {
            velmo::UnpackedMember member;
            if (entry.name != "Brush.archive" || !velmo::UnpackZipMember(work, file, entry, member)) continue;
            Seed("fuzz_procreate_archive", "real" + std::to_string(index++),
                 Bytes(member.bytes.begin(), member.bytes.end()));
        }
    }
}

void RealSeeds(const fs::path& gimp, const fs::path& krita) {
    for (const fs::path& path : Files(gimp, {"gbr", "gih"})) {
        const std::string extension = path.extension().string().substr(1);
        const std::string name = "gimp_" + path.filename().string();
        const Bytes bytes = fixtures::FileBytes(path);
        Seed("fuzz_tip_image", name, bytes, extension == "gbr" ? 0 : 1);
        Seed("fuzz_import_paintop", name, bytes, PaintopSelector(extension));
    }
    for (const fs::path& path : Files(gimp, {"vbr"})) {
        const std::string name = "gimp_" + path.filename().string();
        const Bytes bytes = fixtures::FileBytes(path);
        Seed("fuzz_parametric_brush", name, bytes);
        Seed("fuzz_import_paintop", name, bytes, PaintopSelector("vbr"));
    }
    // Real presets, and a small bundle of the smaller ones with a few real
    // tips (the installed bundles are too large to mutate quickly).
    std::vector<fixtures::ZipMember> members = {{"mimetype", fixtures::BytesOf("application/x-krita-resourcebundle")}};
    for (const fs::path& path : Files(krita / "paintoppresets", {"kpp"})) {
        const Bytes bytes = fixtures::FileBytes(path);
        Seed("fuzz_preset_container", path.filename().string(), bytes);
        Seed("fuzz_import_paintop", path.filename().string(), bytes, 0);
        PresetTextSeed(path.filename().string(), bytes);
        if (bytes.size() < 4096) members.push_back({"paintoppresets/" + path.filename().string(), bytes, true});
    }
    for (const fs::path& path : Files(gimp, {"gbr"})) {
        if (fs::file_size(path) < 4096)
            members.push_back({"brushes/" + path.filename().string(), fixtures::FileBytes(path)});
    }
    if (members.size() > 1) {
        const Bytes bundle = fixtures::ZipArchive(members);
        Seed("fuzz_zip", "real.bundle", bundle);
        Seed("fuzz_import_paintop", "real.bundle", bundle, 1);
    }
    for (const fs::path& path : Files(krita / "paintoppresets", {"myb"})) {
        const Bytes bytes = fixtures::FileBytes(path);
        Seed("fuzz_mypaint_brush", "krita_" + path.filename().string(), bytes);
        Seed("fuzz_import_paintop", "krita_" + path.filename().string(), bytes, PaintopSelector("myb"));
    }
    for (const fs::path& path : Files(krita / "patterns", {"png", "pat"})) {
        if (fs::file_size(path) > kMaxSeedBytes / 4) continue;
        Seed("fuzz_tip_image", "pattern_" + path.filename().string(), fixtures::FileBytes(path), 3);
    }
    for (const fs::path& path : Files(krita / "brushes", {"gbr", "gih", "png"})) {
        const std::string extension = path.extension().string().substr(1);
        const int selector = extension == "gbr" ? 0 : extension == "gih" ? 1 : 2;
        Seed("fuzz_tip_image", "krita_" + path.filename().string(), fixtures::FileBytes(path), selector);
    }
}

// The selector of the toolparam import target that puts a file where it
// came from: tool files in the intact installation, lists by name, bitmaps
// by their folder.
int ToolparamSelector(const fs::path& path) {
    const std::string extension = path.extension().string();
    // Stays empty for other extensions, which then end at -1 below.
    std::string place;
    if (extension == ".ini") place = "toolnrm/input.ini";
    if (extension == ".conf") {
        const std::string stem = path.stem().string();
        // The three known list names keep their own place, so brushtex.conf maps to
        // "brushtex.conf"; a list called mylist.conf maps to "other.conf".
        place = stem == "brushform" || stem == "brushtex" || stem == "papertex" ? stem + ".conf" : "other.conf";
    }
    if (extension == ".bmp") {
        const std::string folder = path.parent_path().filename().string();
        // Only the direct parent folder counts, and the file name is replaced: x/y/dot.bmp becomes
        // "y/input.bmp".
        place = folder + "/input.bmp";
    }
    for (size_t i = 0; i < hostile::kToolparamPlaceCount; ++i) {
        if (place == hostile::kToolparamPlaces[i]) return int(i);
    }
    // A bitmap from an unlisted folder falls back to the last place in the table, so that entry
    // must remain the one for plain bitmaps. For the rest, -1 tells TreeSeeds to write no import
    // seed.
    return extension == ".bmp" ? int(hostile::kToolparamPlaceCount - 1) : -1;  // a plain bitmap
}

// Real MyPaint brushes; each name keeps its folder, as the sets repeat names.
void MyPaintSeeds(const fs::path& root) {
    for (const fs::path& path : Files(root, {"myb"})) {
        const std::string name = "mypaint_" + path.parent_path().filename().string() + "_" + path.filename().string();
        Seed("fuzz_mypaint_brush", name, fixtures::FileBytes(path));
    }
}

// Real Photoshop brush files, for the reader and for the import slot.
void AbrSeeds(const fs::path& root) {
    for (const fs::path& path : Files(root, {"abr"})) {
        const std::string name = "abr_" + path.filename().string();
        const Bytes bytes = fixtures::FileBytes(path);
        Seed("fuzz_abr", name, bytes);
        Seed("fuzz_import_paintop", name, bytes, PaintopSelector("abr"));
    }
}

void TreeSeeds(const fs::path& tree) {
    if (!fs::exists(tree)) return;
    int index = 0;
    for (const auto& item : fs::recursive_directory_iterator(tree)) {
        if (!item.is_regular_file() || item.file_size() > kMaxSeedBytes) continue;
        const fs::path& path = item.path();
        std::string extension = path.extension().string();
        for (char& c : extension) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
        const std::string name = "tree" + std::to_string(index++) + extension;
        const Bytes bytes = fixtures::FileBytes(path);
        const int paintop = extension.empty() ? -1 : PaintopSelector(extension.substr(1));
        if (paintop >= 0) {
            Seed("fuzz_import_paintop", name, bytes, paintop);
            if (extension == ".kpp") Seed("fuzz_preset_container", name, bytes);
            if (extension == ".bundle") Seed("fuzz_zip", name, bytes);
            if (extension == ".gbr" || extension == ".gih")
                Seed("fuzz_tip_image", name, bytes, extension == ".gih" ? 1 : 0);
            if (extension == ".vbr") Seed("fuzz_parametric_brush", name, bytes);
            if (extension == ".myb") Seed("fuzz_mypaint_brush", name, bytes);
            if (extension == ".abr") Seed("fuzz_abr", name, bytes);
        }
        const int toolparam = ToolparamSelector(path);
        if (toolparam >= 0) Seed("fuzz_import_toolparam", name, bytes, toolparam);
        if (extension == ".ini") Seed("fuzz_ini", name, bytes);
        if (extension == ".conf") Seed("fuzz_sai_list", name, bytes);
        if (extension == ".bmp") Seed("fuzz_bmp", name, bytes);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: fuzz_seeds OUT [GIMP_BRUSHES] [KRITA_DATA] [FIXTURE_TREE] [MYPAINT_DATA] [ABR_FOLDER] "
                     "[PROCREATE_FOLDER]\n");
        return 2;
    }
    g_out = argv[1];
    BuilderSeeds();
    PlistSeeds();
    RealSeeds(argc > 2 ? argv[2] : "/usr/share/gimp/2.0/brushes", argc > 3 ? argv[3] : "/usr/share/krita");
    if (argc > 4) TreeSeeds(argv[4]);
    if (argc > 5) MyPaintSeeds(argv[5]);
    if (argc > 6) AbrSeeds(argv[6]);
    if (argc > 7) ProcreateSeeds(argv[7]);
    std::printf("%d seeds in %s\n", g_written, g_out.c_str());
    return 0;
}
