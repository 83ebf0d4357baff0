// The preset's own picture: decoded from a .kpp file, and matched to a
// bundle's brushes member by member as the plug-in walks the archive.
#include "source_picture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures.h"
#include "kpp_fixtures.h"
#include "procreate_fixtures.h"
#include "zip_fixtures.h"

namespace {

using fixtures::Bytes;

// A grey picture `width` pixels wide and one high: its width tells the
// members apart.
Bytes Picture(int width) { return fixtures::EncodePng(width, 1, 1, Bytes(size_t(width), 99)); }

// Builds the record an import would have left behind without running one: the brushes are default
// ones, so the path, their number, their positions and the log are all that AddSourcePictures has
// to go on. The status stays at its default, and a test of a failed import sets it itself.
FileOutcome Imported(const std::string& path, size_t brushes, std::vector<std::string> log = {}) {
    FileOutcome outcome;
    outcome.path = path;
    outcome.log = std::move(log);
    outcome.brushes.resize(brushes);
    return outcome;
}

TEST(SourcePicture, DecodesAPresetFileAndRefusesWhatIsNoPicture) {
    const Bytes kpp = fixtures::KppFile(fixtures::PresetXml("P", "paintbrush", {}));
    RgbaImage image;
    std::string problem;
    ASSERT_TRUE(DecodeSourcePicture(kpp, image, problem)) << problem;
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    // The preview's own pixels: red, green, blue, half-transparent white.
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128}));

    // A header claiming 5000 x 5000 pixels, with no pixel data after it.
    Bytes header;
    // An IHDR chunk holds 13 bytes: width and height, four bytes each with the high byte first,
    // then the five single-byte fields appended below.
    fixtures::AppendBigEndian32(header, 5000);
    fixtures::AppendBigEndian32(header, 5000);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, no interlace
    // With no IDAT chunk there are no pixels to unpack, yet the expected reason is the claimed
    // size, so the size has to be judged from the header first.
    const Bytes huge = fixtures::PngFile({{"IHDR", header}, {"IEND", {}}});
    // Each reason is a fragment of the expected text. The PNG signature (8 bytes) and the IHDR
    // chunk (25) end at byte 33, so the cut at 60 leaves both whole; that is why it counts as a
    // PNG that does not decode, and not as something else altogether.
    const struct {
        const char* what;
        Bytes bytes;
        const char* problem;
    } refused[] = {
        {"not a PNG", fixtures::BytesOf("not a picture"), "not a PNG"},
        {"too many pixels", huge, "claims 5000 x 5000"},
        {"cut short", Bytes(kpp.begin(), kpp.begin() + 60), "does not decode"},
        {"empty", {}, "not a PNG"},
    };
    // The image still holds the preset's 2 x 2 picture from above; a refusal is judged by the
    // return value and the reason alone.
    for (const auto& c : refused) {
        std::string why;
        EXPECT_FALSE(DecodeSourcePicture(c.bytes, image, why)) << c.what;
        EXPECT_NE(why.find(c.problem), std::string::npos) << c.what << ": " << why;
    }
}

TEST(SourcePicture, PresetFileGetsItsPictureOthersNone) {
    fixtures::TempDir dir;
    // The upper-case extension is part of the test: the file must still be taken for a preset.
    // Inputs go under in/, apart from the pictures written to the folder above.
    const std::string kpp = dir.Write("in/p.KPP", fixtures::KppFile(fixtures::PresetXml("P", "paintbrush", {})));
    const std::string out = dir.path().string();

    FileOutcome preset = Imported(kpp, 1);
    // The number passed here and the brush's position make up the output name: 3 and 0 give
    // file3-brush0-source.png. Each call in this test uses its own number, so a file found on disk
    // belongs to one call.
    AddSourcePictures(preset, 3, out);
    EXPECT_TRUE(preset.brushes[0].source.expected);
    EXPECT_EQ(preset.brushes[0].source.png, "file3-brush0-source.png") << preset.brushes[0].source.problem;
    EXPECT_EQ(preset.brushes[0].source.width, 2);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "file3-brush0-source.png"));

    // A GIMP tip is its own picture; a failed import has no brushes to show.
    FileOutcome tip = Imported(dir.Write("in/t.gbr", fixtures::BytesOf("x")), 1);
    AddSourcePictures(tip, 4, out);
    EXPECT_FALSE(tip.brushes[0].source.expected);
    // The file itself holds a good picture, so only the empty brush list can keep
    // file5-brush0-source.png from being written.
    FileOutcome failed = Imported(kpp, 0);
    failed.status = VELMO_ERR_FORMAT;
    AddSourcePictures(failed, 5, out);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "file5-brush0-source.png"));
}

TEST(SourcePicture, BundleBrushesMatchPresetMembersInArchiveOrder) {
    fixtures::TempDir dir;
    // Members in archive order.  The plug-in takes paintoppresets/*.kpp
    // (the folder case-sensitive, the extension not), and its log names the
    // one it could not read; the brushes it made are a, b, c and d.
    const std::string bundle =
        dir.Write("pack.bundle", fixtures::ZipArchive({
                                     {.name = "brushes/tip.gbr", .data = Picture(9)},
                                     {.name = "paintoppresets/a.kpp", .data = Picture(1), .deflate = true},
                                     {.name = "PaintOpPresets/wrong-case.kpp", .data = Picture(9)},
                                     {.name = "paintoppresets/broken.kpp", .data = Picture(9)},
                                     {.name = "paintoppresets/readme.txt", .data = Picture(9)},
                                     {.name = "paintoppresets/sub/b.KPP", .data = Picture(2)},
                                     {.name = "paintoppresets/c.kpp", .data = fixtures::BytesOf("no picture")},
                                     {.name = "paintoppresets/d.kpp", .data = Picture(4), .deflate = true},
                                 }));
    // This entry takes broken.kpp out of the pairing. Its picture would decode, so without the
    // entry brush 1 would show width 9 and b, c and d would each move one brush down.
    const std::vector<std::string> log = {"skipped unreadable preset paintoppresets/broken.kpp"};

    // With broken.kpp gone the members left are a, b, c and d, with widths 1, 2, none and 4. Two
    // brushes use up only a and b; a fifth finds nothing left. Width 9 marks the members that must
    // not be chosen, so a wrong match shows up as a 9.
    struct Case {
        size_t brushes;
        std::vector<int> widths;  // 0: no picture
    } cases[] = {
        {4, {1, 2, 0, 4}}, {2, {1, 2}}, {5, {1, 2, 0, 4, 0}},  // a brush no member is left for
    };
    for (const Case& c : cases) {
        FileOutcome outcome = Imported(bundle, c.brushes, log);
        AddSourcePictures(outcome, 7, dir.path().string());
        for (size_t i = 0; i < c.brushes; ++i) {
            const SourcePicture& source = outcome.brushes[i].source;
            // Expected stays true even for c and for the surplus brush: a preset should have a
            // picture, and the problem text tells why it has none.
            EXPECT_TRUE(source.expected);
            EXPECT_EQ(source.width, c.widths[i]) << c.brushes << " brushes, brush " << i;
            // Together with the next check this demands one of the two for each brush: a picture's
            // file name or a problem, not both and not neither.
            EXPECT_EQ(source.png.empty(), c.widths[i] == 0) << i;
            EXPECT_EQ(source.problem.empty(), c.widths[i] != 0) << i << ": " << source.problem;
        }
    }
}

TEST(SourcePicture, AMyPaintBrushShowsThePreviewBesideIt) {
    fixtures::TempDir dir;
    const std::string out = dir.path().string();
    const std::string myb = dir.Write("in/Ink pen.MYB", fixtures::BytesOf("{}"));
    // The preview is found by name: the brush file's name without its extension, plus _prev.png.
    // The brush holds only {}, so width 3 can come from nowhere but this file.
    dir.Write("in/Ink pen_prev.png", Picture(3));
    FileOutcome with_preview = Imported(myb, 1);
    AddSourcePictures(with_preview, 2, out);
    const SourcePicture& source = with_preview.brushes[0].source;
    EXPECT_TRUE(source.expected);
    EXPECT_EQ(source.program, "MyPaint");
    EXPECT_EQ(source.width, 3);
    EXPECT_EQ(source.png, "file2-brush0-source.png") << source.problem;

    // Without a preview beside it there is no picture to expect; a broken
    // one says why.
    FileOutcome without = Imported(dir.Write("in/bare.myb", fixtures::BytesOf("{}")), 1);
    AddSourcePictures(without, 3, out);
    EXPECT_FALSE(without.brushes[0].source.expected);
    // A preview that exists but does not decode counts as expected, unlike a missing one, so the
    // reader is told of the damage.
    dir.Write("in/broken_prev.png", fixtures::BytesOf("no picture"));
    FileOutcome broken = Imported(dir.Write("in/broken.myb", fixtures::BytesOf("{}")), 1);
    AddSourcePictures(broken, 4, out);
    EXPECT_TRUE(broken.brushes[0].source.expected);
    EXPECT_NE(broken.brushes[0].source.problem.find("not a PNG"), std::string::npos);
}

TEST(SourcePicture, ABundlesMyPaintBrushesTakeThePreviewMembersBesideThem) {
    fixtures::TempDir dir;
    // Brushes a (Krita), b and c (MyPaint, b with a preview after it), d (Krita).
    const std::string bundle = dir.Write(
        "mixed.bundle", fixtures::ZipArchive({
                            {.name = "paintoppresets/a.kpp", .data = Picture(1)},
                            {.name = "paintoppresets/b.myb", .data = fixtures::BytesOf("{}"), .deflate = true},
                            {.name = "paintoppresets/c.myb", .data = fixtures::BytesOf("{}")},
                            {.name = "paintoppresets/d.kpp", .data = Picture(4)},
                            {.name = "paintoppresets/b_prev.png", .data = Picture(2), .deflate = true},
                        }));
    // The log is empty, so all four brush members count, in archive order. b_prev.png makes no
    // brush of its own, though it lies in the same folder.
    FileOutcome outcome = Imported(bundle, 4);
    AddSourcePictures(outcome, 1, dir.path().string());
    // The program follows the member's extension, not the archive's: .kpp gives Krita and .myb
    // gives MyPaint within one bundle.
    const std::vector<std::string> programs = {"Krita", "MyPaint", "MyPaint", "Krita"};
    const std::vector<int> widths = {1, 2, 0, 4};
    for (size_t i = 0; i < 4; ++i) {
        const SourcePicture& source = outcome.brushes[i].source;
        EXPECT_EQ(source.program, programs[i]) << i;
        EXPECT_EQ(source.width, widths[i]) << i;
        // Brush 2 is c, which has no preview beside it and so nothing to expect. It still uses up
        // its place in the order; otherwise d's picture, width 4, would land on it.
        EXPECT_EQ(source.expected, i != 2) << i;
    }
}

TEST(SourcePicture, BundleThatDoesNotOpenSaysSoOnEveryCard) {
    fixtures::TempDir dir;
    const fixtures::Bytes whole = fixtures::ZipArchive({{.name = "paintoppresets/a.kpp", .data = Picture(1)}});
    // A ZIP archive ends with its end of central directory record, at least 22 bytes long.
    // Dropping the last 5 bytes damages only that record, while the member itself is still whole.
    const struct {
        const char* what;
        Bytes bytes;
    } unopened[] = {
        {"not a zip", fixtures::BytesOf("not a zip")},
        {"empty", {}},
        {"cut inside its end record", Bytes(whole.begin(), whole.end() - 5)},
    };
    for (const auto& c : unopened) {
        // Two brushes, so that the problem has to reach every one of them and not just the first.
        FileOutcome outcome = Imported(dir.Write("x.bundle", c.bytes), 2);
        AddSourcePictures(outcome, 1, dir.path().string());
        for (const BrushOutcome& brush : outcome.brushes) {
            EXPECT_TRUE(brush.source.png.empty()) << c.what;
            EXPECT_NE(brush.source.problem.find("could not open"), std::string::npos)
                << c.what << ": " << brush.source.problem;
        }
    }
}

// A member that the directory describes falsely gets no picture and says
// which it was; the members after it still match the brushes after it.
TEST(SourcePicture, MemberThatDoesNotUnpackLeavesItsNeighboursTheirPictures) {
    // Each case spoils one thing about b, either a value the archive states or its packed bytes,
    // and leaves a and c sound. The false size of 1u << 20 (1,048,576 bytes) and the false offset
    // of 1u << 30 both lie far beyond an archive of three tiny pictures.
    const struct {
        const char* what;
        fixtures::ZipMember middle;
    } damaged[] = {
        {"wrong CRC-32", {.name = "paintoppresets/b.kpp", .data = Picture(2), .crc32 = 1}},
        {"packed size past the end", {.name = "paintoppresets/b.kpp", .data = Picture(2), .compressed_size = 1u << 20}},
        {"damaged Deflate stream",
         {.name = "paintoppresets/b.kpp", .data = Picture(2), .deflate = true, .raw = Bytes(20, 0xff)}},
        {"unknown method", {.name = "paintoppresets/b.kpp", .data = Picture(2), .method = 12}},
        {"local header past the end",
         {.name = "paintoppresets/b.kpp", .data = Picture(2), .local_header_offset = 1u << 30}},
        {"larger than any preview",
         {.name = "paintoppresets/b.kpp", .data = Picture(2), .uncompressed_size = 0xffffffffu}},
    };
    for (const auto& c : damaged) {
        fixtures::TempDir dir;
        const std::string bundle =
            dir.Write("pack.bundle", fixtures::ZipArchive({
                                         {.name = "paintoppresets/a.kpp", .data = Picture(1)},
                                         c.middle,
                                         {.name = "paintoppresets/c.kpp", .data = Picture(3), .deflate = true},
                                     }));
        // Three brushes and an empty log: b counts as imported, so it keeps brush 1 although its
        // picture cannot be unpacked.
        FileOutcome outcome = Imported(bundle, 3);
        AddSourcePictures(outcome, 2, dir.path().string());
        EXPECT_EQ(outcome.brushes[0].source.width, 1) << c.what << ": " << outcome.brushes[0].source.problem;
        // The whole text is compared: it is the same for all the kinds of damage and names the
        // member by its full path.
        EXPECT_EQ(outcome.brushes[1].source.problem, "brushimport could not unpack paintoppresets/b.kpp") << c.what;
        EXPECT_TRUE(outcome.brushes[1].source.png.empty()) << c.what;
        EXPECT_EQ(outcome.brushes[2].source.width, 3) << c.what << ": " << outcome.brushes[2].source.problem;
        // The number in the name is the brush's position, not a count of pictures written: brush 1
        // wrote none, and this one is still brush2.
        EXPECT_EQ(outcome.brushes[2].source.png, "file2-brush2-source.png") << c.what;
    }
}

// krita-data's default bundle: every preset member unpacks and decodes, in
// the order the plug-in takes them, and the brushes past the last preset
// are told no member was left for them.
TEST(SourcePicture, ProcreateBrushesShowTheirThumbnailsInThePluginsOrder) {
    // Listed B, A, C; D unlisted after them; A skipped by the import; C
    // without a thumbnail.  The thumbnails' widths tell them apart.
    auto brush = [](const std::string& folder, int thumbnail_width) {
        fixtures::ProcreateBrushFixture b;
        b.folder = folder;
        b.keys = {{"name", folder}};
        // A width of 0 leaves the thumbnail unset, which stands for a brush that came without one.
        if (thumbnail_width > 0) b.thumbnail = Picture(thumbnail_width);
        return b;
    };
    fixtures::TempDir dir;
    // The archive stores A, D, C, B, but the set's own list says B, A, C, and D follows as
    // unlisted. That makes B, A, C, D; the skipped A drops out, leaving B, C, D with widths 5, 0
    // and 7.
    const std::string set = dir.Write(
        "s.brushset", fixtures::ProcreateBrushSet({brush("A", 3), brush("D", 7), brush("C", 0), brush("B", 5)},
                                                  std::vector<std::string>{"B", "A", "C"}));
    // The skipped brush is named between the fixed opening words and the colon; the reason follows
    // it.
    FileOutcome outcome = Imported(set, 3, {"skipped unreadable brush A: Brush.archive could not be read: damaged"});
    AddSourcePictures(outcome, 1, dir.path().string());
    const int widths[] = {5, 0, 7};
    for (size_t i = 0; i < 3; ++i) {
        const SourcePicture& source = outcome.brushes[i].source;
        EXPECT_EQ(source.program, "Procreate") << i;
        // C has no thumbnail, so none is expected, whereas a Krita preset without a readable
        // picture stays expected and carries a problem.
        EXPECT_EQ(source.expected, widths[i] != 0) << i;
        EXPECT_EQ(source.width, widths[i]) << i << ": " << source.problem;
    }

    // A single .brush file is built with an empty folder name, so its thumbnail must be found
    // without a brush folder in front of it.
    FileOutcome single = Imported(dir.Write("b.brush", fixtures::ProcreateBrushFile(brush("", 4))), 1);
    AddSourcePictures(single, 2, dir.path().string());
    EXPECT_EQ(single.brushes[0].source.width, 4) << single.brushes[0].source.problem;
    EXPECT_EQ(single.brushes[0].source.png, "file2-brush0-source.png");
}

TEST(SourcePicture, EveryPresetOfKritasDefaultBundleHasItsPicture) {
    const std::filesystem::path bundle =
        std::filesystem::path(VELMO_KRITA_DATA) / "bundles" / "Krita_4_Default_Resources.bundle";
    // Where the data package is not installed the test is skipped, not failed.
    if (!std::filesystem::is_regular_file(bundle)) GTEST_SKIP() << bundle << " is missing (krita-data)";
    fixtures::TempDir dir;
    // The number is meant to exceed the presets in the bundle, so the test need not know how many
    // there are; the surplus brushes check the message for having no member left.
    FileOutcome outcome = Imported(bundle.string(), 4096);
    AddSourcePictures(outcome, 1, dir.path().string());
    size_t shown = 0;
    // Stops at the first brush without a picture. A preset that failed to decode would stop it
    // early too, but the last loop then finds the wrong problem text on that brush and fails.
    while (shown < outcome.brushes.size() && !outcome.brushes[shown].source.png.empty()) {
        const SourcePicture& source = outcome.brushes[shown].source;
        EXPECT_EQ(source.png, "file1-brush" + std::to_string(shown) + "-source.png");
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / source.png)) << source.png;
        EXPECT_GT(source.width, 0);
        ++shown;
    }
    // Without a lower bound, a bundle in which no preset was found at all would pass.
    EXPECT_GT(shown, 10u);
    for (size_t i = shown; i < outcome.brushes.size(); ++i) {
        // An assertion that ends the test at the first mismatch, since one early gap could
        // otherwise report thousands of brushes.
        ASSERT_EQ(outcome.brushes[i].source.problem, "no preset member of the bundle matched this brush") << i;
    }
}

}  // namespace
