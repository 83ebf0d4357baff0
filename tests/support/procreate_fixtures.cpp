/*
 * Assembles Procreate brush files and brush sets in memory as ZIP archives, with images drawn by
 * formula so that repeated runs use the same pixels. ProcreateBrushMembers turns one brush
 * description into archive members under a prefix. ProcreateBrushFile zips them with an empty
 * prefix, while ProcreateBrushSet uses each brush's folder as the prefix and puts brushset.plist
 * in front. The last two functions combine these pieces into a group of edge-case files and a
 * fuller two-brush sample.
 */
#include "procreate_fixtures.h"

#include <cmath>

namespace fixtures {

namespace {

using velmo::fixtures::ArchiveKeys;
using velmo::fixtures::CurveValue;
using velmo::fixtures::PlistForm;

void AddImage(std::vector<ZipMember>& members, const std::string& name, const Bytes& png) {
    // An empty image adds no member at all, so the finished archive lacks that file instead of
    // holding an empty one.
    if (!png.empty()) members.push_back({name, png, true});
}

// A grey square of `side` pixels, white (paint) inside a disc.
Bytes DiscPng(int side) {
    Bytes pixels(size_t(side) * size_t(side));
    // For an even side the centre lies between pixels: side 8 gives centre 3.5 and radius 3, which
    // leaves a black margin.
    const double centre = (side - 1) / 2.0, radius = side / 2.0 - 1;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double d = std::hypot(x - centre, y - centre);
            // The outer two pixels of the disc are 128 as a soft rim. At side 8, distance 0.71
            // gives 255, 2.55 gives 128 and a corner at 4.95 gives 0. At side 4 the radius is only
            // 1, so the four middle pixels are rim and none reaches 255.
            pixels[size_t(y) * size_t(side) + size_t(x)] = uint8_t(d > radius ? 0 : d > radius - 2 ? 128 : 255);
        }
    }
    return EncodePng(side, side, 1, pixels);
}

// Grey stripes four pixels apart, lighter where paint takes.
Bytes StripesPng(int side) {
    Bytes pixels(size_t(side) * size_t(side));
    for (int y = 0; y < side; ++y) {
        // The sum x + y makes the stripes diagonal: along a row the values go 230, 230, 60, 60,
        // and each row starts one step later.
        for (int x = 0; x < side; ++x) pixels[size_t(y) * size_t(side) + size_t(x)] = (x + y) % 4 < 2 ? 230 : 60;
    }
    return EncodePng(side, side, 1, pixels);
}

// A stroke as Procreate shows it: a dark wave across a light RGBA strip.
Bytes ThumbnailPng(int width, int height, uint8_t red, uint8_t green, uint8_t blue) {
    Bytes pixels(size_t(width) * size_t(height) * 4, 0);
    for (int x = 0; x < width; ++x) {
        // 6.2832 is about two pi, so one full wave spans the width. At height 32 the middle is
        // 15.5 and the swing 9.3, which keeps the line between 6.2 and 24.8 and inside the strip.
        const double wave = (height - 1) / 2.0 * (1 + 0.6 * std::sin(x * 6.2832 / width));
        for (int y = 0; y < height; ++y) {
            uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            // The distance is measured straight up and down, so the line covers about five pixels
            // in each column.
            const bool ink = std::fabs(y - wave) < 2.5;
            p[0] = ink ? red : 250;
            p[1] = ink ? green : 250;
            p[2] = ink ? blue : 245;
            p[3] = 255;
        }
    }
    return EncodePng(width, height, 4, pixels);
}

Bytes MakeBrushSetPlistFor(const std::vector<std::string>& folders) {
    return velmo::fixtures::MakeBrushSetPlist("Set", folders, PlistForm::Binary);
}

}  // namespace

std::vector<ZipMember> ProcreateBrushMembers(const ProcreateBrushFixture& brush, const std::string& prefix,
                                             PlistForm form) {
    // The archive member is added even when the brush has no keys; the images after it depend on
    // the fixture.
    std::vector<ZipMember> members = {
        {prefix + "Brush.archive", velmo::fixtures::MakeBrushArchive(brush.keys, form), true}};
    AddImage(members, prefix + "Shape.png", brush.shape);
    AddImage(members, prefix + "Grain.png", brush.grain);
    AddImage(members, prefix + "QuickLook/Thumbnail.png", brush.thumbnail);
    if (brush.reset_copy) {
        // The factory copy differs from the live brush in name and shape.
        ArchiveKeys factory = {{"name", std::string("Factory")}, {"paintSize", 0.9}};
        members.push_back({prefix + "Reset/Brush.archive", velmo::fixtures::MakeBrushArchive(factory, form), true});
        AddImage(members, prefix + "Reset/Shape.png", DiscPng(8));
    }
    if (brush.dual_brush) {
        // This brush sits in its own subfolder, with a name, size and disc unlike those of the
        // factory copy, so the two can be told apart when both are present.
        ArchiveKeys second = {{"name", std::string("Second")}, {"paintSize", 0.2}};
        members.push_back({prefix + "Sub01/Brush.archive", velmo::fixtures::MakeBrushArchive(second, form), true});
        AddImage(members, prefix + "Sub01/Shape.png", DiscPng(4));
    }
    return members;
}

Bytes ProcreateBrushFile(const ProcreateBrushFixture& brush, PlistForm form) {
    return ZipArchive(ProcreateBrushMembers(brush, "", form));
}

Bytes ProcreateBrushSet(const std::vector<ProcreateBrushFixture>& brushes,
                        const std::optional<std::vector<std::string>>& listed, PlistForm form) {
    std::vector<std::string> names;
    for (const ProcreateBrushFixture& brush : brushes) names.push_back(brush.folder);
    std::vector<ZipMember> members = {
        {"brushset.plist", velmo::fixtures::MakeBrushSetPlist("Set", listed ? *listed : names, form), true}};
    for (const ProcreateBrushFixture& brush : brushes) {
        // The slash has to be added here because ProcreateBrushMembers joins prefix and file name
        // as they are.
        std::vector<ZipMember> own = ProcreateBrushMembers(brush, brush.folder + "/", form);
        members.insert(members.end(), own.begin(), own.end());
    }
    return ZipArchive(members);
}

std::vector<ProcreateFile> ProcreateFixtureFiles() {
    // Brushes from this helper share their numeric settings and differ in folder and name, so a
    // test can recognise one by its name.
    auto brush = [](const std::string& folder, const std::string& name) {
        ProcreateBrushFixture b;
        b.folder = folder;
        b.keys = {{"name", name}, {"paintSize", 0.1}, {"plotSpacing", 0.05}, {"shapeAngle", 0.5}};
        return b;
    };
    std::vector<ProcreateFile> files;
    // The plist order C, GONE, A, B differs from the archive order A, D, B, C. GONE has no folder
    // and D is not listed, which covers both kinds of mismatch; "A/" is an entry for the folder
    // itself.
    std::vector<ZipMember> ordered = {
        {"brushset.plist", velmo::fixtures::MakeBrushSetPlist("Ordered", {"C", "GONE", "A", "B"}, PlistForm::Binary)},
        {"A/"}};
    for (const char* folder : {"A", "D", "B", "C"}) {
        std::vector<ZipMember> own = ProcreateBrushMembers(brush(folder, std::string("brush ") + folder),
                                                           folder + std::string("/"), PlistForm::Binary);
        ordered.insert(ordered.end(), own.begin(), own.end());
        // The side entry's name also ends in "Brush.archive", but its content is plain text and
        // not a property list.
        ordered.push_back({std::string("__MACOSX/") + folder + "/._Brush.archive", BytesOf("resource fork")});
    }
    files.push_back({"ordered.brushset", ZipArchive(ordered)});
    // Listed in reverse of the stored order, with both the set's plist and the brush archives in
    // XML.
    files.push_back(
        {"xml.brushset", ProcreateBrushSet({brush("X1", "one"), brush("X2", "two")}, {{"X2", "X1"}}, PlistForm::Xml)});
    // With both flags set, the file holds three members named Brush.archive: the main one, the one
    // in Reset and the one in Sub01.
    ProcreateBrushFixture dual = brush("U", "Dual");
    dual.dual_brush = true;
    dual.reset_copy = true;
    files.push_back({"dual.brush", ProcreateBrushFile(dual)});
    ProcreateBrushFixture inverted = brush("U", "Inverted");
    inverted.keys.push_back({"shapeInverted", true});
    inverted.keys.push_back({"textureInverted", true});
    inverted.keys.push_back({"grainDepth", 0.5});
    inverted.shape = DiscPng(12);
    inverted.grain = StripesPng(8);
    inverted.thumbnail = ThumbnailPng(48, 16, 20, 20, 20);
    files.push_back({"inverted.brush", ProcreateBrushFile(inverted, PlistForm::Xml)});
    // BAD begins with the binary magic but has neither objects nor a trailer, while OK beside it
    // is complete, so one set mixes an unreadable brush with a readable one.
    files.push_back({"damaged.brushset",
                     ZipArchive({{"brushset.plist", MakeBrushSetPlistFor({"BAD", "OK"})},
                                 {"BAD/Brush.archive", BytesOf("bplist00 cut short")},
                                 {"OK/Brush.archive",
                                  velmo::fixtures::MakeBrushArchive(brush("OK", "Fine").keys, PlistForm::Binary)}})});
    // The plist names X, but the archive has no folder for it.
    files.push_back({"nothing.brushset", ZipArchive({{"brushset.plist", MakeBrushSetPlistFor({"X"})}})});
    // The only archive lies under Reset, so the file has no Brush.archive at its root.
    files.push_back({"no-archive.brush", ZipArchive({{"Reset/Brush.archive", BytesOf("factory")}})});
    return files;
}

Bytes ProcreateSampleSet() {
    ProcreateBrushFixture ink;
    ink.folder = "5B0E3C1A-7D42-4F8E-9A61-2C3D4E5F6071";
    // The two curves become objects of their own in the archive: one has a bend at (0.5, 0.4) and
    // the other is a straight line. The bundled paths are present but unset, in contrast to the
    // second brush, and this brush carries its own shape and grain images instead.
    ink.keys = {{"name", std::string("Grain Ink")},
                {"paintSize", 0.05},
                {"minSize", 0.0},
                {"maxSize", 1.0},
                {"plotSpacing", 0.02},
                {"paintOpacity", 0.9},
                {"dynamicsGlazedFlow", 0.8},
                {"dynamicsPressureSize", 1.0},
                {"dynamicsPressureSizeCurve", CurveValue{{{0, 0.1}, {0.5, 0.4}, {1, 1}}}},
                {"dynamicsPressureOpacity", 0.5},
                {"dynamicsPressureOpacityCurve", CurveValue{{{0, 0}, {1, 1}}}},
                {"shapeRotation", 1.0},
                {"grainDepth", 0.6},
                {"textureScale", 4.0},
                {"textureApplication", int64_t(1)},
                {"bundledShapePath", velmo::fixtures::UnsetValue{}},
                {"bundledGrainPath", velmo::fixtures::UnsetValue{}}};
    ink.shape = DiscPng(32);
    ink.grain = StripesPng(16);
    ink.thumbnail = ThumbnailPng(96, 32, 30, 30, 40);

    ProcreateBrushFixture soft;
    soft.folder = "A4C9D2E7-1B3F-4A5C-8D6E-7F8091A2B3C4";
    // Shape and grain are given here as bundled file names, and of the images only the thumbnail
    // is drawn.
    soft.keys = {{"name", std::string("Soft Airbrush")},
                 {"paintSize", 0.12},
                 {"maxSize", 1.0},
                 {"plotSpacing", 0.005},
                 {"paintOpacity", 0.5},
                 {"dynamicsGlazedFlow", 0.4},
                 {"dynamicsPressureOpacityTransfer", 1.0},
                 {"plotJitter", 0.05},
                 {"bundledShapePath", std::string("Brush-Preset-Soft.png")},
                 {"bundledGrainPath", std::string("Brush-Preset-Blank.png")}};
    soft.thumbnail = ThumbnailPng(96, 32, 40, 90, 160);
    return ProcreateBrushSet({ink, soft});
}

}  // namespace fixtures
