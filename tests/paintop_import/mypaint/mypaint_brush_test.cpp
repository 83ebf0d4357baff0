/*
 * Checks the MyPaint brush reader on brushes written out in the code, in the JSON form and in both
 * text forms. Read turns a string into bytes, hands them to ReadMyPaintBrush and passes the
 * message back for a failing test to print. The accepting tests then look up base values and
 * pressure curves by setting. The refusing test compares the status and the whole message, so
 * wording and byte positions are held fixed too. The limits on nesting and curve length are tried
 * from both sides: the exact limit must be read and one beyond it refused.
 */
#include "paintop_import/mypaint/mypaint_brush.h"

#include <gtest/gtest.h>

#include <string>

#include "common/import_limits.h"
#include "fixtures.h"

namespace velmo {
namespace {

using fixtures::BytesOf;
using Setting = MyPaintSetting;
using Input = MyPaintInput;

// The message comes back through a reference so that a test can stream it after
// ASSERT_TRUE(Read(...)); the streamed part is evaluated after the call.
bool Read(const std::string& text, MyPaintBrush& brush, std::string& message) {
    ReadResult read = ReadMyPaintBrush(BytesOf(text), brush);
    message = std::move(read.message);
    return read.ok();
}

// The same brush in both forms: radius 1.5 with a pressure curve and an
// unknown input, hardness 0.6, a one-point speed curve (ignored, as MyPaint
// ignores it), an unknown setting, and opaque_multiply left out.
const std::string kJson = R"({
  "comment": "MyPaint brush file", "group": "", "parent_brush_name": "",
  "settings": {
    "radius_logarithmic": {"base_value": 1.5, "inputs": {"pressure": [[0.0, -0.5], [0.5, 0.1], [1.0, 0.25]],
                                                          "wobble": [[0, 0], [1, 1]]}},
    "hardness": {"base_value": 0.6, "inputs": {"speed1": [[0.0, 0.2]]}},
    "sparkle": {"base_value": 9, "inputs": {"pressure": [[0, 0], [1, 1]]}}
  },
  "version": 3
})";
// This text varies its own form as well: numbers with six decimals and with one, a CRLF line end
// after hardness, and a parent_brush_name without a value. A value changed here must change in
// kJson too, as one function checks both.
const std::string kText =
    "# mypaint brush file\n"
    "# you can edit this file\n"
    "version 2\n"
    "parent_brush_name \n"
    "radius_logarithmic 1.5 | pressure (0.000000 -0.500000), (0.5 0.1), (1.0 0.25) | wobble (0 0), (1 1)\n"
    "hardness 0.6 | speed1 (0.0 0.2)\r\n"
    "sparkle 9 | pressure (0 0), (1 1)\n";

// Returns void because ASSERT_EQ needs it. A failed ASSERT_EQ ends only this function, before a
// missing point is indexed, and the calling loop goes on to its next text.
void ExpectTheSampleBrush(const MyPaintBrush& brush) {
    EXPECT_EQ(brush[Setting::RadiusLogarithmic].base, 1.5);
    const auto& radius = brush[Setting::RadiusLogarithmic].curve(Input::Pressure);
    ASSERT_EQ(radius.size(), 3u);
    EXPECT_EQ(radius[1].x, 0.5);
    EXPECT_EQ(radius[1].y, 0.1);
    EXPECT_EQ(radius[2].y, 0.25);
    EXPECT_EQ(brush[Setting::Hardness].base, 0.6);
    EXPECT_FALSE(brush[Setting::Hardness].HasInputs());
    // Left out: MyPaint's defaults.
    EXPECT_EQ(brush[Setting::Opaque].base, 1.0);
    EXPECT_EQ(brush[Setting::DabsPerActualRadius].base, 2.0);
    EXPECT_EQ(brush[Setting::OpaqueLinearize].base, 0.9);
    EXPECT_EQ(brush[Setting::EllipticalDabAngle].base, 90.0);
    EXPECT_EQ(brush[Setting::OpaqueMultiply].base, 0.0);
    // With a base of 0 and a line from (0, 0) to (1, 1), the setting follows the pen pressure: 0.5
    // at half pressure, 1 at full.
    const auto& multiply = brush[Setting::OpaqueMultiply].curve(Input::Pressure);
    ASSERT_EQ(multiply.size(), 2u);
    EXPECT_EQ(multiply[0].y, 0.0);
    EXPECT_EQ(multiply[1].x, 1.0);
    EXPECT_EQ(multiply[1].y, 1.0);
}

TEST(ReadMyPaintBrush, ReadsBothFormsIntoTheSameSettings) {
    // The third text is the JSON behind a UTF-8 byte order mark, which must not keep it from being
    // recognised as JSON.
    for (const std::string& text : {kJson, kText, "\xEF\xBB\xBF" + kJson}) {
        MyPaintBrush brush;
        std::string message;
        ASSERT_TRUE(Read(text, brush, message)) << message;
        ExpectTheSampleBrush(brush);
    }
}

// Each row is one small text brush and the one setting to look up in it. The row with its version
// line at the end shows that the version counts for the whole text: its bracketed points stand
// above "version 2" and must still be read the version 2 way.
TEST(ReadMyPaintBrush, TheTextFormsReadAsMyPaintReadsThem) {
    struct Case {
        const char* what;
        std::string text;
        Setting setting;
        double base;
        std::vector<std::pair<double, double>> pressure;  // the curve read, empty for none
    } cases[] = {
        // Version 1: pairs "x y ..." after an unwritten (0, 0), ending at an x of 0.
        {"a version 1 curve",
         "# mypaint\nversion 1\nopaque 0.5 | pressure 0.5 0.2 1 1 0 0 0 0\n",
         Setting::Opaque,
         0.5,
         {{0, 0}, {0.5, 0.2}, {1, 1}}},
        {"no version line is version 1",
         "# mypaint\nhardness 0.3 | pressure 1 0.5\n",
         Setting::Hardness,
         0.3,
         {{0, 0}, {1, 0.5}}},
        {"a version line after the settings",
         "# mypaint\nhardness 0.3 | pressure (0 0), (1 0.5)\nversion 2\n",
         Setting::Hardness,
         0.3,
         {{0, 0}, {1, 0.5}}},
        // Old names, and the factor MyPaint carries their values over by.
        {"change_color_s", "#\nversion 2\nchange_color_s 0.25\n", Setting::ChangeColorHsvS, 0.25, {}},
        {"color_hue",
         "#\nversion 2\ncolor_hue 90 | pressure (0 0), (1 180)\n",
         Setting::ChangeColorH,
         16.0,
         {{0, 0}, {1, 32}}},
        {"color_value", "#\nversion 2\ncolor_value 0.5\n", Setting::ChangeColorV, 0.25, {}},
        {"speed_slowness", "#\nversion 2\nspeed_slowness 0.1\n", Setting::Speed1Slowness, 0.1, {}},
        {"stroke_treshold", "#\nversion 2\nstroke_treshold 0.2\n", Setting::StrokeThreshold, 0.2, {}},
        // The text forms have no pixel feather unless they set one.
        {"no feather", "#\nversion 2\nhardness 0.5\n", Setting::AntiAliasing, 0.0, {}},
        {"a feather given", "#\nversion 2\nanti_aliasing 2\n", Setting::AntiAliasing, 2.0, {}},
    };
    for (const Case& c : cases) {
        // A new brush for each row, so that a value read for one row cannot pass for the next
        // one's.
        MyPaintBrush brush;
        std::string message;
        ASSERT_TRUE(Read(c.text, brush, message)) << c.what << ": " << message;
        // Old hues are scaled by 64/360, so 90 becomes 16, and the curve's 180 becomes 32 while
        // its x stays as it was. The old color_value is halved, 0.5 to 0.25. Base values may
        // differ by a few units in the last place; the curves below must match exactly.
        EXPECT_DOUBLE_EQ(brush[c.setting].base, c.base) << c.what;
        std::vector<std::pair<double, double>> curve;
        for (const MyPaintPoint& point : brush[c.setting].curve(Input::Pressure)) curve.push_back({point.x, point.y});
        EXPECT_EQ(curve, c.pressure) << c.what;
    }
    // The JSON form keeps MyPaint's feather of one pixel.
    MyPaintBrush brush;
    std::string message;
    ASSERT_TRUE(Read(kJson, brush, message));
    EXPECT_EQ(brush[Setting::AntiAliasing].base, 1.0);
}

TEST(ReadMyPaintBrush, NamesAndCountsComeFromOneList) {
    EXPECT_EQ(MyPaintSettingName(Setting::Opaque), "opaque");
    EXPECT_EQ(MyPaintSettingName(Setting::PaintMode), "paint_mode");
    EXPECT_EQ(MyPaintSettingName(Setting::Softness), "softness");
    EXPECT_EQ(MyPaintInputName(Input::BrushRadius), "brush_radius");
    MyPaintBrush brush;
    std::string message;
    ASSERT_TRUE(Read(R"({"version": 3, "settings": {"softness": {"base_value": 0.4, "inputs": {}}}})", brush, message));
    EXPECT_EQ(brush[Setting::Softness].base, 0.4);
    // A new brush has a softness of 0, so the 0.4 above came from the text.
    EXPECT_EQ(MyPaintBrush()[Setting::Softness].base, 0.0);
}

// A written opaque_multiply drops the default line even when its own inputs are empty. With the
// line kept, the base of 0.5 would rise to 1.5 at full pressure.
TEST(ReadMyPaintBrush, AGivenMultiplyReplacesItsDefaultCurve) {
    MyPaintBrush brush;
    std::string message;
    ASSERT_TRUE(
        Read(R"({"version": 3, "settings": {"opaque_multiply": {"base_value": 0.5, "inputs": {}}}})", brush, message))
        << message;
    EXPECT_EQ(brush[Setting::OpaqueMultiply].base, 0.5);
    EXPECT_FALSE(brush[Setting::OpaqueMultiply].HasInputs());
}

// Some texts break two rules, and the message then fixes which check comes first: JSON of version
// 2 with settings of 7 is refused for its version, and the text over 1 MiB, which has no version
// either, for its size. Byte positions count from 1. In the damaged row the stray 1 is the 38th
// byte, and a text cut to 120 bytes breaks off at 121.
TEST(ReadMyPaintBrush, RefusesWhatIsNoBrushWithOneClearMessage) {
    // Forty lists inside the outer object make 41 levels, past the 32 allowed.
    const std::string deep = std::string(40, '[') + std::string(40, ']');
    // The same depth reached from inside a setting, below three objects, so the limit has to hold
    // there as well as at the top.
    const std::string nested_setting = R"({"version": 3, "settings": {"smudge": {"base_value": 1, "x": )" +
                                       std::string(40, '[') + std::string(40, ']') + "}}}";
    std::string many_settings = R"({"version": 3, "settings": {)";
    // Counting up to and including 256 gives 257 settings, one too many. Their names are made up,
    // so settings the reader does not know count towards the limit too.
    for (int i = 0; i <= 256; ++i) many_settings += (i ? ", " : "") + ("\"s" + std::to_string(i) + "\": {}");
    many_settings += "}}";
    std::string long_curve = R"({"version": 3, "settings": {"opaque": {"base_value": 1, "inputs": {"pressure": [)";
    // 257 copies of one point. The test of the limits accepts 256 of them, so only the count is
    // wrong here.
    for (int i = 0; i <= 256; ++i) long_curve += (i ? ", " : "") + std::string("[0, 1]");
    long_curve += "]}}}}";
    std::string many_inputs = R"({"version": 3, "settings": {"opaque": {"base_value": 1, "inputs": {)";
    // 65 inputs, one too many, with empty curves: an input counts even without points.
    for (int i = 0; i <= 64; ++i) many_inputs += (i ? ", " : "") + ("\"i" + std::to_string(i) + "\": []");
    many_inputs += "}}}}";
    std::string long_text_curve = "#\nversion 2\nopaque 1 | pressure ";
    for (int i = 0; i <= 256; ++i) long_text_curve += (i ? ", " : "") + std::string("(0 1)");
    std::string long_version1_curve = "#\nversion 1\nopaque 1 | pressure";
    // Only 256 pairs are written, but the unwritten (0, 0) in front makes 257 points. The x values
    // start at 1 and rise, because an x of 0 would end the curve and a falling x would be refused
    // for its order.
    for (int i = 1; i <= 256; ++i) long_version1_curve += " " + std::to_string(i) + " 1";
    std::string many_text_inputs = "#\nversion 2\nopaque 1";
    for (int i = 0; i <= 64; ++i) many_text_inputs += " | i" + std::to_string(i);

    struct Case {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"empty", "", "not a MyPaint brush: the text is neither JSON nor MyPaint's version 2 text"},
        {"a PNG", "\x89PNG\r\n", "not a MyPaint brush: the text is neither JSON nor MyPaint's version 2 text"},
        {"cut short", kJson.substr(0, 120), "not a MyPaint brush: the JSON breaks off or is damaged at byte 121"},
        {"damaged", R"({"version": 3, "settings": {"opaque" 1}})",
         "not a MyPaint brush: the JSON breaks off or is damaged at byte 38"},
        {"a list", "  [1, 2]", "not a MyPaint brush: the JSON is not an object"},
        {"nested too deep", "{\"a\": " + deep + "}", "not a MyPaint brush: the JSON is nested more than 32 deep"},
        {"nested too deep inside a setting", nested_setting,
         "not a MyPaint brush: the JSON is nested more than 32 deep"},
        {"no version", R"({"settings": {}})", "not a MyPaint brush: the JSON has no version"},
        {"a text version", R"({"version": "3", "settings": {}})", "not a MyPaint brush: the version is not a number"},
        {"version 4", R"({"version": 4, "settings": {}})", "MyPaint brush version 4 is not supported"},
        {"version 2 in JSON, damaged after", R"({"version": 2, "settings": 7})",
         "MyPaint brush version 2 is not supported"},
        {"a fractional version", R"({"version": 3.5, "settings": {}})",
         "not a MyPaint brush: the version is not a whole number"},
        {"no settings", R"({"version": 3})", "not a MyPaint brush: the JSON has no settings"},
        {"settings not an object", R"({"version": 3, "settings": []})",
         "not a MyPaint brush: the settings are not an object"},
        {"a setting not an object", R"({"version": 3, "settings": {"opaque": 1}})",
         "not a MyPaint brush: a setting is not an object"},
        {"a text base value", R"({"version": 3, "settings": {"opaque": {"base_value": "1"}}})",
         "not a MyPaint brush: a base value is not a number"},
        {"a number too large", R"({"version": 3, "settings": {"opaque": {"base_value": 1e999}}})",
         "not a MyPaint brush: the JSON breaks off or is damaged at byte 58"},
        {"inputs not an object", R"({"version": 3, "settings": {"opaque": {"inputs": []}}})",
         "not a MyPaint brush: a setting's inputs are not an object"},
        {"a curve not a list", R"({"version": 3, "settings": {"opaque": {"inputs": {"pressure": 1}}}})",
         "not a MyPaint brush: a curve is not a list of points"},
        {"a point of three numbers", R"({"version": 3, "settings": {"opaque": {"inputs": {"pressure": [[0, 1, 2]]}}}})",
         "not a MyPaint brush: a curve point is not two numbers"},
        {"a point of one number", R"({"version": 3, "settings": {"opaque": {"inputs": {"pressure": [[0]]}}}})",
         "not a MyPaint brush: a curve point is not two numbers"},
        {"a point not a list", R"({"version": 3, "settings": {"opaque": {"inputs": {"pressure": [0, 1]}}}})",
         "not a MyPaint brush: a curve point is not two numbers"},
        {"too many settings", many_settings, "not a MyPaint brush: there are more than 256 settings"},
        {"too many inputs", many_inputs, "not a MyPaint brush: a setting has more than 64 inputs"},
        {"too many points", long_curve, "not a MyPaint brush: a curve has more than 256 points"},
        {"over 1 MiB", "{" + std::string(kMaxMyPaintBrushBytes, ' ') + "}",
         "not a MyPaint brush: the file is over 1 MiB"},
        // The text form.
        {"a comment only", "# nothing else\n", "not a MyPaint brush: the text holds no settings"},
        {"version 1 without settings", "# mypaint\nversion 1\n", "not a MyPaint brush: the text holds no settings"},
        {"text version 3", "# mypaint\nversion 3\nopaque 1\n", "MyPaint brush version 3 is not supported"},
        {"a version 1 curve running back", "# mypaint\nversion 1\nopaque 1 | pressure 0.5 1 0.25 0\n",
         "not a MyPaint brush: a curve's points do not run left to right"},
        {"a version 1 curve of an odd count", "# mypaint\nopaque 1 | pressure 0.5\n",
         "not a MyPaint brush: a curve point is not two numbers"},
        {"text version not a number", "# mypaint\nversion two\n", "not a MyPaint brush: the version is not a number"},
        {"a base value not a number", "#\nversion 2\nopaque one\n",
         "not a MyPaint brush: a setting's base value is not a number"},
        {"a point not in brackets", "#\nversion 2\nopaque 1 | pressure 0 1\n",
         "not a MyPaint brush: a curve point is not \"(x y)\""},
        {"a point not closed", "#\nversion 2\nopaque 1 | pressure (0 1\n",
         "not a MyPaint brush: a curve point is not closed"},
        {"a point of one number", "#\nversion 2\nopaque 1 | pressure (0), (1 1)\n",
         "not a MyPaint brush: a curve point is not two numbers"},
        {"too many text points", long_text_curve, "not a MyPaint brush: a curve has more than 256 points"},
        {"too many version 1 points", long_version1_curve, "not a MyPaint brush: a curve has more than 256 points"},
        {"too many text inputs", many_text_inputs, "not a MyPaint brush: a setting has more than 64 inputs"},
    };
    for (const Case& c : cases) {
        MyPaintBrush brush;
        // Calls the reader directly, because Read hands back only success and the message, and the
        // status is checked here too.
        const ReadResult read = ReadMyPaintBrush(BytesOf(c.text), brush);
        EXPECT_EQ(read.status, VELMO_ERR_FORMAT) << c.what;
        EXPECT_EQ(read.message, c.message) << c.what;
    }
}

TEST(ReadMyPaintBrush, TakesWhatTheLimitsAllow) {
    // 32 levels in all: the document, and 31 lists inside an ignored member.
    const std::string deepest =
        "{\"a\": " + std::string(31, '[') + std::string(31, ']') + ", \"version\": 3, " + "\"settings\": {}}";
    std::string longest = R"({"version": 3, "settings": {"opaque": {"base_value": 1, "inputs": {"pressure": [)";
    // Stops one short of the refusing test's loop: 256 points, the most a curve may have. Points
    // sharing one x are accepted.
    for (int i = 0; i < 256; ++i) longest += (i ? ", " : "") + std::string("[0, 1]");
    longest += "]}}}}";
    for (const std::string& text : {deepest, longest}) {
        MyPaintBrush brush;
        std::string message;
        EXPECT_TRUE(Read(text, brush, message)) << message;
    }
}

// The second hardness replaces the first as a whole. Its base of 0.3 counts, and the first one's
// pressure curve must be gone rather than merged into it.
TEST(ReadMyPaintBrush, TheLastCopyOfARepeatedSettingCounts) {
    MyPaintBrush brush;
    std::string message;
    ASSERT_TRUE(Read(R"({"version": 3, "settings": {
        "hardness": {"base_value": 0.1, "inputs": {"pressure": [[0, 0], [1, 1]]}},
        "hardness": {"base_value": 0.3, "inputs": {}}}})",
                     brush, message))
        << message;
    EXPECT_EQ(brush[Setting::Hardness].base, 0.3);
    EXPECT_FALSE(brush[Setting::Hardness].HasInputs());
}

}  // namespace
}  // namespace velmo
