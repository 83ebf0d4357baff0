/*
 * Checks both stages of importing GIMP's text brushes: lines of text become a ParametricBrush, and
 * that becomes an ImportedBrush. The reader takes the lines in file order and stops at the first
 * fault, which its message names. The mapping reports no errors; it limits ratios, leaves defaults
 * where a value is not finite, and adds notes for shapes and spikes that are drawn round. The
 * reader tests start from two good line lists, one for each version, and change or cut them, so a
 * failure points at a single line.
 */
#include "paintop_import/gimp/parametric_brush.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fixtures.h"

namespace velmo {
namespace {

using fixtures::Bytes;
using fixtures::GimpParametric;
using Lines = std::vector<std::string>;

// A version 1.5 file: magic, version, name, shape, spacing, radius,
// spikes, hardness, aspect ratio, angle.
const Lines kStar = {"GIMP-VBR", "1.5", "Star", "diamond", "50", "25", "5", "1", "2.5", "17.5"};
// A version 1.0 file has no shape and no spikes line.
const Lines kRound = {"GIMP-VBR", "1.0", "Round", "12.5", "7.25", "0.5", "2", "30"};

// The reader's refusals begin with this text, so the cases below list only what follows it.
const std::string kNotParametric = "not a GIMP parametric brush: ";

Lines With(Lines lines, size_t index, const std::string& value) {
    lines.at(index) = value;
    return lines;
}

TEST(ReadParametricBrush, ReadsEveryLineOfBothVersions) {
    Lines padded = kRound;
    padded.push_back("more text after the angle is not read");
    struct Case {
        const char* what;
        Bytes file;
        // The values stand in the order name, shape, spacing, radius, spikes, hardness, aspect
        // ratio, angle. A version 1.0 file has no line for shape or spikes, so the reader must
        // fill in a circle and 2 spikes itself.
        ParametricBrush want;
    } cases[] = {
        {"1.0", GimpParametric(kRound), {"Round", ParametricShape::Circle, 12.5, 7.25, 2, 0.5, 2, 30}},
        {"1.5, CRLF", GimpParametric(kStar, "\r\n"), {"Star", ParametricShape::Diamond, 50, 25, 5, 1, 2.5, 17.5}},
        {"the last line without its line feed",
         fixtures::BytesOf("GIMP-VBR\n1.5\nBlock\nsquare\n10\n25\n2\n0.95\n4\n-45"),
         {"Block", ParametricShape::Square, 10, 25, 2, 0.95, 4, -45}},
        {"lines past the angle", GimpParametric(padded), {"Round", ParametricShape::Circle, 12.5, 7.25, 2, 0.5, 2, 30}},
        {"a circle",
         GimpParametric(With(kStar, 3, "circle")),
         {"Star", ParametricShape::Circle, 50, 25, 5, 1, 2.5, 17.5}},
        // Numbers read as atof and strtol: leading blanks, the longest
        // number prefix, 0 for no number at all; spikes are integers.
        {"lenient numbers",
         GimpParametric({"GIMP-VBR", "1.5", "", "square", "  3.5e1 %", "0x10", "7.9 spikes", "junk", "", "1e1"}),
         {"", ParametricShape::Square, 35, 16, 7, 0, 0, 10}},
        {"the radius at both ends",
         GimpParametric(With(kRound, 4, "0")),
         {"Round", ParametricShape::Circle, 12.5, 0, 2, 0.5, 2, 30}},
        {"the largest radius",
         GimpParametric(With(kRound, 4, "32767")),
         {"Round", ParametricShape::Circle, 12.5, 32767, 2, 0.5, 2, 30}},
        {"spikes at both ends",
         GimpParametric(With(With(kStar, 6, "20"), 3, "square")),
         {"Star", ParametricShape::Square, 50, 25, 20, 1, 2.5, 17.5}},
        {"two spikes",
         GimpParametric(With(kStar, 6, "2")),
         {"Star", ParametricShape::Diamond, 50, 25, 2, 1, 2.5, 17.5}},
        // Only the line's last CR goes; the name keeps its spaces and UTF-8.
        {"a name with spaces and UTF-8",
         GimpParametric(With(kRound, 2, " Kohle \xE2\x80\x93 grob \r"), "\r\n"),
         {" Kohle \xE2\x80\x93 grob \r", ParametricShape::Circle, 12.5, 7.25, 2, 0.5, 2, 30}},
    };
    // In the lenient case "  3.5e1 %" reads as 35, "0x10" as 16 and "7.9 spikes" as 7, since an
    // integer stops at the point. "junk" and the empty line both read as 0, which is allowed for
    // hardness and aspect ratio.
    for (const Case& c : cases) {
        ParametricBrush brush;
        const ReadResult read = ReadParametricBrush(c.file, brush);
        ASSERT_TRUE(read) << c.what << ": " << read.message;
        EXPECT_EQ(brush.name, c.want.name) << c.what;
        EXPECT_EQ(brush.shape, c.want.shape) << c.what;
        // Exact comparison works here because the file's digits and the literals in the table
        // convert to the same double.
        EXPECT_EQ(brush.spacing, c.want.spacing) << c.what;
        EXPECT_EQ(brush.radius, c.want.radius) << c.what;
        EXPECT_EQ(brush.spikes, c.want.spikes) << c.what;
        EXPECT_EQ(brush.hardness, c.want.hardness) << c.what;
        EXPECT_EQ(brush.aspect_ratio, c.want.aspect_ratio) << c.what;
        EXPECT_EQ(brush.angle, c.want.angle) << c.what;
    }
}

// The version is compared as text, so 1 and 1.50 are refused although they equal allowed numbers.
// Numbers are read first and then checked for range: "five" reads as 0 and fails as too small. Any
// comparison with NaN is false, so the radius check must ask whether the value lies inside 0 to
// 32767; asking whether it is below or above would let NaN pass.
TEST(ReadParametricBrush, RefusalsNameWhatIsWrong) {
    struct Case {
        const char* what;
        Bytes file;
        const char* problem;
    } cases[] = {
        {"a GIMP brush", fixtures::GimpBrush(1, 1, 1, {1}, "x"), "the first line is not GIMP-VBR"},
        {"lower case magic", GimpParametric(With(kRound, 0, "gimp-vbr")), "the first line is not GIMP-VBR"},
        {"a blank after the magic", GimpParametric(With(kRound, 0, "GIMP-VBR ")), "the first line is not GIMP-VBR"},
        {"an empty first line", GimpParametric(With(kRound, 0, "")), "the first line is not GIMP-VBR"},
        {"version 2.0", GimpParametric(With(kRound, 1, "2.0")), "the version is not 1.0 or 1.5"},
        {"version 1.50", GimpParametric(With(kStar, 1, "1.50")), "the version is not 1.0 or 1.5"},
        {"version 1", GimpParametric(With(kRound, 1, "1")), "the version is not 1.0 or 1.5"},
        {"a capital shape", GimpParametric(With(kStar, 3, "Circle")), "the shape is not circle, square or diamond"},
        {"an unknown shape", GimpParametric(With(kStar, 3, "triangle")), "the shape is not circle, square or diamond"},
        // A 1.0 file read as 1.5 finds a number where the shape goes.
        {"1.5 without a shape line", GimpParametric(With(kRound, 1, "1.5")),
         "the shape is not circle, square or diamond"},
        {"a negative radius", GimpParametric(With(kRound, 4, "-0.5")), "the radius is outside 0 to 32767"},
        {"a radius past 32767", GimpParametric(With(kRound, 4, "32767.5")), "the radius is outside 0 to 32767"},
        {"an infinite radius", GimpParametric(With(kRound, 4, "inf")), "the radius is outside 0 to 32767"},
        {"a radius that is no number", GimpParametric(With(kRound, 4, "nan")), "the radius is outside 0 to 32767"},
        {"one spike", GimpParametric(With(kStar, 6, "1")), "the spike count is outside 2 to 20"},
        {"21 spikes", GimpParametric(With(kStar, 6, "21")), "the spike count is outside 2 to 20"},
        {"spikes past any integer", GimpParametric(With(kStar, 6, "99999999999999999999")),
         "the spike count is outside 2 to 20"},
        {"no spike count", GimpParametric(With(kStar, 6, "five")), "the spike count is outside 2 to 20"},
        // The first fault in file order is the one named.
        {"a bad version before a bad radius", GimpParametric(With(With(kRound, 4, "-1"), 1, "9")),
         "the version is not 1.0 or 1.5"},
    };
    // The brush is not inspected after a refusal; only the status and the message are fixed by
    // this test.
    for (const Case& c : cases) {
        ParametricBrush brush;
        const ReadResult read = ReadParametricBrush(c.file, brush);
        EXPECT_EQ(read.status, VELMO_ERR_FORMAT) << c.what;
        EXPECT_EQ(read.message, kNotParametric + c.problem) << c.what;
    }
}

TEST(ReadParametricBrush, EachMissingLineIsNamed) {
    // The file cut after each line in turn, with and without that line's
    // line feed: the next line is the missing one.
    const std::pair<const Lines&, Lines> versions[] = {
        {kStar, {"", "version", "name", "shape", "spacing", "radius", "spikes", "hardness", "aspect ratio", "angle"}},
        {kRound, {"", "version", "name", "spacing", "radius", "hardness", "aspect ratio", "angle"}},
    };
    for (const auto& [lines, names] : versions) {
        // Stops one short of the full file, so the last cut removes only the angle line.
        for (size_t kept = 1; kept < lines.size(); ++kept) {
            const Lines head(lines.begin(), lines.begin() + long(kept));
            const std::string want = kNotParametric + "the " + names[kept] + " line is missing";
            Bytes unterminated = GimpParametric(head);
            // Drops the final line feed. The last line kept must still count as a line, so the
            // message names the one after it, as it does for the terminated files.
            unterminated.pop_back();
            for (const Bytes& file : {GimpParametric(head), GimpParametric(head, "\r\n"), unterminated}) {
                ParametricBrush brush;
                const ReadResult read = ReadParametricBrush(file, brush);
                EXPECT_EQ(read.status, VELMO_ERR_FORMAT) << lines[1] << " cut after " << kept;
                EXPECT_EQ(read.message, want) << lines[1] << " cut after " << kept;
            }
        }
    }
}

TEST(ReadParametricBrush, FilesOver4KiBAreRefusedFirst) {
    // A good file padded with trailing lines to exactly 4096 bytes reads; one
    // byte more is refused before its first line is looked at.
    Bytes file = GimpParametric(kStar);
    // The filler makes one long line after the angle, which the reader ignores, and the line feed
    // brings the file to 4096 bytes. The byte added after the first read makes it 4097, the
    // smallest size refused.
    file.resize(4095, 'x');
    file.push_back('\n');
    ParametricBrush brush;
    const ReadResult fits = ReadParametricBrush(file, brush);
    EXPECT_TRUE(fits) << fits.message;
    file.push_back('x');
    EXPECT_EQ(ReadParametricBrush(file, brush).message, kNotParametric + "the file is over 4 KiB");
    // Both the size and the first line are wrong here, so the message shows which check comes
    // first.
    Bytes not_even_magic(5000, 'x');
    EXPECT_EQ(ReadParametricBrush(not_even_magic, brush).message, kNotParametric + "the file is over 4 KiB");
}

// Size is twice the radius, so 14 gives 28 and 0.5 gives 1, and spacing is divided by 100.
// Roundness is 1 over the aspect ratio held within 1 to 20: 2.5 gives 0.4, 0 gives 1, and 400
// gives 1 / 20 = 0.05. A ratio of 1e300 is limited in the same way, while a spacing or hardness of
// that size does not fit a float and becomes -1, and an angle becomes 0.
TEST(MapParametricBrush, FillsOneRoundBrushWithNotesForWhatIsDrawnRound) {
    const float inf = std::numeric_limits<float>::infinity();
    const double nan = std::nan("");
    struct Case {
        const char* what;
        ParametricBrush source;
        const char* path;
        // The name expected after the mapping. It differs from the source's name only where that
        // is empty; then it is the path's last part without its extension, with backslashes taken
        // as separators too.
        const char* name;
        float size, spacing, hardness, roundness, angle;
        // One line for each feature that is drawn round, with the shape before the spikes. A
        // circle with 2 spikes loses nothing and gets no note.
        const char* notes;
    } cases[] = {
        {"a round 1.0 brush",
         {"Round", ParametricShape::Circle, 10, 25, 2, 0.5, 1, 0},
         "Round.vbr",
         "Round",
         50,
         0.1f,
         0.5f,
         1,
         0,
         ""},
        {"a square",
         {"Block", ParametricShape::Square, 10, 25, 2, 0.95, 4, 0},
         "b.vbr",
         "Block",
         50,
         0.1f,
         0.95f,
         0.25f,
         0,
         "square parametric tip drawn round"},
        {"a five-spiked diamond",
         {"Star", ParametricShape::Diamond, 50, 25, 5, 1, 2.5, 17.5},
         "s.vbr",
         "Star",
         50,
         0.5f,
         1,
         0.4f,
         17.5f,
         "diamond parametric tip drawn round\n5-spiked parametric tip drawn round"},
        {"a four-spiked circle",
         {"Diagonal", ParametricShape::Circle, 10, 14, 4, 1, 20, 45},
         "d.vbr",
         "Diagonal",
         28,
         0.1f,
         1,
         0.05f,
         45,
         "4-spiked parametric tip drawn round"},
        {"an empty name takes the file's stem",
         {"", ParametricShape::Circle, 10, 0.5, 2, 1, 1, -30},
         "C:\\brushes\\Soft Round.vbr",
         "Soft Round",
         1,
         0.1f,
         1,
         1,
         -30,
         ""},
        // Ratios are held within 1 to 20: a line that was no number gives a
        // round tip rather than an endless one, a huge ratio a thin tip.
        {"an aspect ratio of 0", {"z", ParametricShape::Circle, 10, 1, 2, 1, 0, 0}, "z.vbr", "z", 2, 0.1f, 1, 1, 0, ""},
        {"an aspect ratio below 1",
         {"h", ParametricShape::Circle, 10, 1, 2, 1, 0.5, 0},
         "h.vbr",
         "h",
         2,
         0.1f,
         1,
         1,
         0,
         ""},
        {"an aspect ratio above 20",
         {"t", ParametricShape::Circle, 10, 1, 2, 1, 400, 0},
         "t.vbr",
         "t",
         2,
         0.1f,
         1,
         0.05f,
         0,
         ""},
        // Values that are no finite number leave Velmo's defaults.
        {"infinite and undefined values",
         {"n", ParametricShape::Circle, inf, 1, 2, nan, nan, -inf},
         "n.vbr",
         "n",
         2,
         -1,
         -1,
         1,
         0,
         ""},
        {"values that overflow a float",
         {"o", ParametricShape::Circle, 1e300, 1, 2, 1e300, 1e300, 1e300},
         "o.vbr",
         "o",
         2,
         -1,
         -1,
         0.05f,
         0,
         ""},
    };
    for (const Case& c : cases) {
        ImportedBrush brush;
        brush.params.opacity = 7;  // the brush is reset first
        // The path matters only for the name. The opacity of 7 set above must be back at -1
        // afterwards, which shows that nothing from an earlier use of the record survives.
        MapParametricBrush(c.source, c.path, brush);
        const VelmoBrushParams& p = brush.params;
        EXPECT_EQ(NameOf(p), c.name) << c.what;
        EXPECT_EQ(p.kind, VELMO_KIND_BRUSH) << c.what;
        EXPECT_EQ(p.size, c.size) << c.what;
        // Spacing, hardness and roundness are compared with a small tolerance, since dividing and
        // narrowing to float can round the last digit. Size and angle must match exactly.
        EXPECT_FLOAT_EQ(p.spacing, c.spacing) << c.what;
        EXPECT_FLOAT_EQ(p.hardness, c.hardness) << c.what;
        EXPECT_FLOAT_EQ(p.roundness, c.roundness) << c.what;
        EXPECT_EQ(p.angle, c.angle) << c.what;
        EXPECT_EQ(NotesOf(p), c.notes) << c.what;
        // No tip plane: Velmo draws its own dab; everything else stays default.
        EXPECT_EQ(p.has_tip, 0u) << c.what;
        EXPECT_TRUE(brush.tip.empty()) << c.what;
        EXPECT_EQ(p.opacity, -1.0f) << c.what;
        EXPECT_EQ(p.flow, -1.0f) << c.what;
        EXPECT_EQ(p.has_texture, 0u) << c.what;
        EXPECT_EQ(p.size_curve_count, 0u) << c.what;
        EXPECT_EQ(p.reserved, -1) << c.what;
    }
}

}  // namespace
}  // namespace velmo
