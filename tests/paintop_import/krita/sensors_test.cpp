/*
 * Tests how brush sensor settings of a Krita preset become response curves. They follow the layers
 * of the reader: curve text to points, the XML description of sensors to the curve, ids and
 * attributes of one sensor, then a family's settings, such as those for "Size", to the curve in
 * effect. Inputs are built inline as tables of cases, with a final check against an installed
 * preset. Results land in a marker-filled array, so the tests check both the points returned and
 * that nothing was written past them.
 */
#include "paintop_import/krita/sensors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "common/file_loading.h"
#include "kpp_fixtures.h"
#include "paintop_import/krita/preset_container.h"
#include "paintop_import/krita/preset_xml.h"

namespace velmo {
namespace {

// Compared exactly, with no tolerance, so expected values must be the very floats the parser
// yields, as in 0.6f for "0.6".
struct Point {
    float x, y;
    bool operator==(const Point&) const = default;
};
using Points = std::vector<Point>;

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Point.
// It makes a failed comparison print coordinates instead of raw bytes.
void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

// No test input may use this as a coordinate: a slot written with it would look unwritten. It is
// exact in float, so comparing with != is reliable.
constexpr float kUntouched = -7.0f;

// A point array filled with a marker, so that untouched slots show.
struct Curve {
    CurvePoints points;
    Curve() {
        for (auto& point : points) point[0] = point[1] = kUntouched;
    }
    // Copies the leading points for comparison with an expected list. The bound of 16 keeps a
    // wrong, too large count from reading past the array; such a count then shows as a failed
    // expectation.
    Points First(uint32_t count) const {
        Points out;
        for (uint32_t i = 0; i < count && i < 16; ++i) out.push_back({points[i][0], points[i][1]});
        return out;
    }
    // True when no slot from the given one onwards was written. Called with the returned count, it
    // catches stray writes behind the result; with a count of 16 there is nothing left to look at
    // and it returns true.
    bool UntouchedFrom(uint32_t slot) const {
        for (uint32_t i = slot; i < 16; ++i) {
            if (points[i][0] != kUntouched || points[i][1] != kUntouched) return false;
        }
        return true;
    }
};

// "x,y;" for each point.
std::string CurveText(const Points& points) {
    // std::to_string prints six decimals, so a coordinate needing more would not survive the trip
    // through text. Eighths need three at most: 1/8 becomes "0.125000".
    std::string text;
    for (const Point& p : points) text += std::to_string(p.x) + "," + std::to_string(p.y) + ";";
    return text;
}

// n points (k, k / 8) for k = 0 .. n-1: exact in float and in text.
Points Numbered(uint32_t n) {
    Points out;
    for (uint32_t k = 0; k < n; ++k) out.push_back({float(k), float(k) / 8});
    return out;
}

// The points that Numbered() has at these indices. It lets an expected thinned curve be written as
// the list of source indices that survive.
Points Picked(const std::vector<uint32_t>& indices) {
    Points out;
    for (uint32_t k : indices) out.push_back({float(k), float(k) / 8});
    return out;
}

// The straight line from (0, 0) to (1, 1), expected when a pressure sensor exists but has no
// usable curve of its own.
const Points kLinear = {{0, 0}, {1, 1}};

// The parser is lenient: a piece with a comma always gives a point, and a coordinate that is
// unreadable or not finite in float becomes 0. So "nan,inf;" gives one point at (0, 0) and is not
// dropped.
TEST(ParseCurvePoints, ReadsPointsAsWritten) {
    struct Case {
        std::string text;
        Points expected;
    } cases[] = {
        {"0,0;0.25,0.6;1,1;", {{0, 0}, {0.25f, 0.6f}, {1, 1}}},
        {"1,1;0,2;", {{1, 1}, {0, 2}}},  // neither sorted nor clamped
        {"0,0;0,0;", {{0, 0}, {0, 0}}},  // nor made unique
        {"1,2", {{1, 2}}},               // no trailing ";"
        {"1,2,3;", {{1, 2}}},            // y ends at the next comma
        {" 0.5 , 0.75 ;", {{0.5f, 0.75f}}},
        {"1e50,0.5;", {{0, 0.5f}}},  // infinite as float
        {"-1e50,0.5;", {{0, 0.5f}}},
        {"nan,inf;", {{0, 0}}},
        {"0.5;0,1;", {{0, 1}}},  // a piece without a comma is skipped
        {";;1,1;;", {{1, 1}}},
        {",;", {{0, 0}}},  // no numbers read as 0
        {"x,y;", {{0, 0}}},
        {"0x1p-1,2e-1;", {{0.5f, 0.2f}}},
    };
    for (const Case& c : cases) {
        Curve curve;
        const uint32_t count = ParseCurvePoints(c.text, curve.points);
        EXPECT_EQ(curve.First(count), c.expected) << c.text;
        EXPECT_TRUE(curve.UntouchedFrom(count)) << c.text;
    }
    // Without a comma in any piece the result is 0 and the array stays as it was. This differs
    // from ",;", which counts as one point.
    for (const char* nothing : {"", ";", "0.5;abc;", ";;;"}) {
        Curve curve;
        EXPECT_EQ(ParseCurvePoints(nothing, curve.points), 0u) << nothing;
        EXPECT_TRUE(curve.UntouchedFrom(0)) << nothing;
    }
}

// A curve of more than 16 points keeps both ends and takes slot i from the source index nearest to
// i * (n - 1) / 15. For n = 17, slot 7 falls on 7.47 and takes 7, slot 8 falls on 8.53 and takes
// 9, so only point 8 is lost. For n = 4096 the step is exactly 273.
TEST(ParseCurvePoints, ThinsLongCurvesToSixteen) {
    struct Case {
        uint32_t n;
        Points expected;
    } cases[] = {
        {16, Numbered(16)},
        {17, Picked({0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16})},
        {20, Picked({0, 1, 3, 4, 5, 6, 8, 9, 10, 11, 13, 14, 15, 16, 18, 19})},
        {4096, Picked({0, 273, 546, 819, 1092, 1365, 1638, 1911, 2184, 2457, 2730, 3003, 3276, 3549, 3822, 4095})},
        // Only the first 4096 points are read.
        {100000, Picked({0, 273, 546, 819, 1092, 1365, 1638, 1911, 2184, 2457, 2730, 3003, 3276, 3549, 3822, 4095})},
    };
    for (const Case& c : cases) {
        Curve curve;
        EXPECT_EQ(ParseCurvePoints(CurveText(Numbered(c.n)), curve.points), 16u) << c.n;
        EXPECT_EQ(curve.First(16), c.expected) << c.n;
    }

    // Comma-free pieces do not count towards the cap.
    Curve curve;
    std::string text;
    // 5000 pieces exceed the 4096 points that are read, so if they counted, none of the 17 real
    // points behind them would be reached.
    for (int i = 0; i < 5000; ++i) text += "skip;";
    text += CurveText(Numbered(17));
    EXPECT_EQ(ParseCurvePoints(text, curve.points), 16u);
    EXPECT_EQ(curve.First(16), Picked({0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16}));
}

// A result of 0 means there is no pressure sensor; one without a usable curve gives the two points
// of kLinear instead. A curve belongs to the pressure sensor only if it comes before that sensor
// closes or another one opens. The flags cover the whole description, whether or not there is a
// pressure sensor.
TEST(ReadPressureSensor, FindsTheCurveOfThePressureSensorOnly) {
    const std::string kCurve3 = "<curve>0,0;0.25,0.6;1,1;</curve>";
    const Points kPoints3 = {{0, 0}, {0.25f, 0.6f}, {1, 1}};
    struct Case {
        const char* what;
        std::string description;
        Points expected;  // empty: result 0 and no point written
        // Expected flags. "fuzzy" and "fuzzystroke" both set the first, "drawingangle" sets the
        // second; longer ids such as "fuzzyness" set neither.
        bool fuzzy, angle;
    } cases[] = {
        {"single pressure sensor", "<params id=\"pressure\"> " + kCurve3 + " </params>", kPoints3, false, false},
        {"self-closing", "<!DOCTYPE params> <params id=\"pressure\"/> ", kLinear, false, false},
        {"curve of a later sensor",
         "<params id=\"sensorslist\"><ChildSensor id=\"pressure\"></ChildSensor><ChildSensor id=\"fuzzy\">" + kCurve3 +
             "</ChildSensor></params>",
         kLinear, true, false},
        {"pressure after fuzzy",
         "<params id=\"sensorslist\"> <ChildSensor id=\"fuzzy\"/> <ChildSensor id=\"pressure\"> " + kCurve3 +
             " </ChildSensor> </params>",
         kPoints3, true, false},
        {"curve before the pressure sensor",
         "<ChildSensor id=\"speed\">" + kCurve3 + "</ChildSensor><ChildSensor id=\"pressure\"></ChildSensor>", kLinear,
         false, false},
        // A sensor written alone as <params>, closed before another one's curve.
        {"curve after </params>", "<params id=\"pressure\"></params><params id=\"speed\">" + kCurve3 + "</params>",
         kLinear, false, false},
        {"curve after another sensor opens",
         "<params id=\"sensorslist\"><ChildSensor id=\"pressure\"><ChildSensor id=\"speed\">" + kCurve3 +
             "</ChildSensor></params>",
         kLinear, false, false},
        {"no </curve>", "<params id=\"pressure\"><curve>0,1;1,1;</params>", kLinear, false, false},
        {"no <curve>", "<params id=\"pressure\"></params>", kLinear, false, false},
        {"curve without points", "<params id=\"pressure\"><curve>none</curve></params>", kLinear, false, false},
        {"long curve", "<params id=\"pressure\"><curve>" + CurveText(Numbered(20)) + "</curve></params>",
         Picked({0, 1, 3, 4, 5, 6, 8, 9, 10, 11, 13, 14, 15, 16, 18, 19}), false, false},
        {"no pressure sensor",
         "<params id=\"sensorslist\"><ChildSensor id=\"fuzzystroke\"/>" +
             std::string("<ChildSensor id=\"drawingangle\"/></params>"),
         {},
         true,
         true},
        {"pressure tag never closed", "<params id=\"fuzzy\"/><params id=\"pressure\"", {}, true, false},
        {"similar ids",
         "<params id=\"pressures\"/><params id=\"fuzzyness\"/><params id=\"drawingangles\"/>",
         {},
         false,
         false},
        {"empty", "", {}, false, false},
    };
    for (const Case& c : cases) {
        Curve curve;
        // Starting from the opposite of the expected value makes a flag that is never assigned
        // fail the case, even where false is expected.
        bool fuzzy = !c.fuzzy, angle = !c.angle;  // both are always written
        const uint32_t count = ReadPressureSensor(c.description, curve.points, &fuzzy, &angle);
        EXPECT_EQ(count, c.expected.size()) << c.what;
        EXPECT_EQ(curve.First(count), c.expected) << c.what;
        EXPECT_TRUE(curve.UntouchedFrom(count)) << c.what;
        EXPECT_EQ(fuzzy, c.fuzzy) << c.what;
        EXPECT_EQ(angle, c.angle) << c.what;

        Curve again;  // the flags are optional
        EXPECT_EQ(ReadPressureSensor(c.description, again.points, nullptr, nullptr), count) << c.what;
    }
}

// Unlike ReadPressureSensor, this puts no straight line in place of a missing curve: the sensor is
// reported as present with a count of 0 and no point is written.
TEST(FindSensorCurve, FindsAnySensorsOwnCurve) {
    // "speed" and "fade" have no curve but stand before "time", which has one. A search running
    // past the end of its own sensor would return the two points of "time" for them.
    const std::string list =
        "<params id=\"sensorslist\"><ChildSensor id=\"pressure\"><curve>0,0;1,1;</curve></ChildSensor>"
        "<ChildSensor id=\"fuzzy\"><curve>0,0.04;0.5,1;1,0.3;</curve></ChildSensor><ChildSensor id=\"speed\"/>"
        "<ChildSensor id=\"fade\"></ChildSensor><ChildSensor id=\"time\"><curve>0,1;1,0;</curve></ChildSensor>"
        "</params>";
    struct Case {
        const char* id;
        bool present;
        Points points;  // empty: no curve of its own
    } cases[] = {
        {"fuzzy", true, {{0, 0.04f}, {0.5f, 1}, {1, 0.3f}}},
        {"pressure", true, kLinear},
        {"speed", true, {}},  // self-closing
        {"fade", true, {}},   // the next curve is another sensor's
        {"time", true, {{0, 1}, {1, 0}}},
        {"fuzzystroke", false, {}},
        {"fuzz", false, {}},  // ids match whole
    };
    for (const Case& c : cases) {
        Curve curve;
        const SensorCurve found = FindSensorCurve(list, c.id, curve.points);
        EXPECT_EQ(found.present, c.present) << c.id;
        EXPECT_EQ(found.count, c.points.size()) << c.id;
        EXPECT_EQ(curve.First(found.count), c.points) << c.id;
        EXPECT_TRUE(curve.UntouchedFrom(found.count)) << c.id;
    }
    Curve curve;
    // A tag that is never closed does not count as a sensor, even though its id is complete.
    EXPECT_FALSE(FindSensorCurve("<params id=\"fuzzy\"", "fuzzy", curve.points).present);  // never closed
}

TEST(SensorAttribute, ReadsTheSensorsOwnTag) {
    // Both sensors carry angleOffset, with the different values 15 and 91, so reading the wrong
    // tag shows. Only the second has lockedAngleMode, which must not be reported for "xtilt".
    const std::string list =
        "<params id=\"sensorslist\"><ChildSensor angleOffset=\"15\" id=\"xtilt\"/>"
        "<ChildSensor fanCornersStep=\"30\" angleOffset=\"91\" id=\"drawingangle\" lockedAngleMode=\"1\">"
        "<curve>0,0;1,1;</curve></ChildSensor></params>";
    struct Case {
        const char* id;
        const char* attribute;
        // nullopt stands both for a sensor that is not in the list and for one whose tag lacks the
        // attribute.
        std::optional<std::string> value;
    } cases[] = {
        {"drawingangle", "angleOffset", "91"},                                                 // before the id
        {"drawingangle", "lockedAngleMode", "1"},                                              // after it
        {"xtilt", "angleOffset", "15"},           {"xtilt", "lockedAngleMode", std::nullopt},  // another sensor's
        {"drawingangle", "Offset", std::nullopt},                                              // names match whole
        {"speed", "angleOffset", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SensorAttribute(list, c.id, c.attribute), c.value) << c.id << " " << c.attribute;
}

// Two conditions must hold: the family's switch is on, or the family has none, and the curve box
// is not off. An absent switch counts as off, but an absent curve box counts as on.
TEST(FamilySensorsApply, SwitchAndCurveBox) {
    using Params = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* what;
        Params params;
        // True for a family without a switch. Its Pressure key is then ignored, even when written
        // as "false", but the curve box can still turn the sensors off.
        bool always_on;
        bool applies;
    } cases[] = {
        {"switched on", {{"PressureSize", "true"}}, false, true},
        {"switch absent", {}, false, false},
        {"no switch", {}, true, true},
        {"no switch, written off", {{"PressureSize", "false"}}, true, true},
        {"curve box off", {{"PressureSize", "true"}, {"SizeUseCurve", "false"}}, false, false},
        {"curve box off, no switch", {{"SizeUseCurve", "false"}}, true, false},
        {"curve box on", {{"PressureSize", "true"}, {"SizeUseCurve", "true"}}, false, true},
    };
    for (const Case& c : cases) {
        const std::string xml = fixtures::PresetXml("p", "paintbrush", c.params);
        EXPECT_EQ(FamilySensorsApply(PresetSettings(xml), "Size", c.always_on), c.applies) << c.what;
    }
    // Sensors share the common curve unless the preset says otherwise.
    EXPECT_TRUE(FamilyUsesCommonCurve(PresetSettings(fixtures::PresetXml("p", "paintbrush", {})), "Size"));
    // Only the explicit "false" gives each sensor its own curve here; with the key absent, as just
    // above, the common one is shared.
    EXPECT_FALSE(FamilyUsesCommonCurve(
        PresetSettings(fixtures::PresetXml("p", "paintbrush", {{"SizeUseSameCurve", "false"}})), "Size"));
}

// The ids come back in document order and unaltered. The "sensorslist" wrapper is not a sensor and
// is left out, while an empty id still counts as an entry. An id without its closing quote ends
// the scan but keeps those found before it.
TEST(SensorIds, NamesEverySensorInOrder) {
    using Ids = std::vector<std::string_view>;
    struct Case {
        const char* what;
        std::string description;
        Ids ids;
    } cases[] = {
        {"one sensor", "<!DOCTYPE params> <params id=\"speed\"> <curve>0,1;1,0;</curve> </params>", {"speed"}},
        {"self-closing with attributes", "<params periodic=\"1\" duration=\"1470\" id=\"time\"/>", {"time"}},
        {"a list",
         "<params id=\"sensorslist\"> <ChildSensor id=\"xtilt\"> <curve>0,0;1,1;</curve> </ChildSensor> "
         "<ChildSensor id=\"pressure\"/> <ChildSensor id=\"fuzzystroke\"/> </params>",
         {"xtilt", "pressure", "fuzzystroke"}},
        {"written as is", "<params id=\"Some Sensor\"/>", {"Some Sensor"}},
        {"empty id", "<params id=\"\"/>", {""}},
        {"unclosed id ends the list", "<params id=\"speed\"/><params id=\"fade", {"speed"}},
        {"no sensor", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(SensorIds(c.description), c.ids) << c.what;
}

// The keys are built from the family name: for "Size" they are SizeSensor, PressureSize,
// SizeUseCurve, SizeUseSameCurve and SizecommonCurve. The switch accepts "true" and "1" but not
// "True". A shared common curve replaces the sensor's points only if it yields at least one point
// and a pressure sensor exists; otherwise the sensor's result stands.
TEST(ReadSensorCurve, AppliesThePressureSwitchAndTheCommonCurve) {
    // Three points, against the two of the common curve "0,1;1,0;", so the count alone already
    // tells which curve was used.
    const std::string kSensor =
        "<!DOCTYPE params> <params id=\"pressure\"> <curve>0,0;0.25,0.6;1,1;</curve> </params> ";
    const Points kPoints3 = {{0, 0}, {0.25f, 0.6f}, {1, 1}};
    using Params = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* what;
        Params params;
        Points expected;  // empty: result 0
        // Expected independently of the points: with a fuzzy sensor alone the result is 0, yet
        // this flag is still set.
        bool fuzzy;
    } cases[] = {
        {"pressure on", {{"SizeSensor", kSensor}, {"PressureSize", "true"}}, kPoints3, false},
        {"pressure on as 1", {{"SizeSensor", kSensor}, {"PressureSize", "1"}}, kPoints3, false},
        {"pressure off", {{"SizeSensor", kSensor}, {"PressureSize", "false"}}, {}, false},
        {"pressure True", {{"SizeSensor", kSensor}, {"PressureSize", "True"}}, {}, false},
        {"pressure switch absent", {{"SizeSensor", kSensor}}, {}, false},
        {"no sensor setting", {{"PressureSize", "true"}}, {}, false},
        {"fuzzy sensor only", {{"SizeSensor", "<params id=\"fuzzy\"/>"}, {"PressureSize", "true"}}, {}, true},
        {"common curve",
         {{"SizeSensor", kSensor},
          {"PressureSize", "true"},
          {"SizeUseSameCurve", "true"},
          {"SizecommonCurve", "0,1;1,0;"}},
         {{0, 1}, {1, 0}},
         false},
        {"empty common curve",
         {{"SizeSensor", kSensor}, {"PressureSize", "true"}, {"SizeUseSameCurve", "true"}, {"SizecommonCurve", ""}},
         kPoints3,
         false},
        {"comma-free common curve",
         {{"SizeSensor", kSensor}, {"PressureSize", "true"}, {"SizeUseSameCurve", "true"}, {"SizecommonCurve", "1;2;"}},
         kPoints3,
         false},
        {"common curve, shared by default",
         {{"SizeSensor", kSensor}, {"PressureSize", "true"}, {"SizecommonCurve", "0,1;1,0;"}},
         {{0, 1}, {1, 0}},
         false},
        {"curve box off", {{"SizeSensor", kSensor}, {"PressureSize", "true"}, {"SizeUseCurve", "false"}}, {}, false},
        {"common curve absent",
         {{"SizeSensor", kSensor}, {"PressureSize", "true"}, {"SizeUseSameCurve", "true"}},
         kPoints3,
         false},
        {"common curve not in use",
         {{"SizeSensor", kSensor},
          {"PressureSize", "true"},
          {"SizeUseSameCurve", "false"},
          {"SizecommonCurve", "0,1;"}},
         kPoints3,
         false},
        {"common curve without a pressure sensor",
         {{"SizeSensor", "<params id=\"fuzzy\"/>"},
          {"PressureSize", "true"},
          {"SizeUseSameCurve", "true"},
          {"SizecommonCurve", "0,1;1,0;"}},
         {},
         true},
        {"another family's settings",
         {{"OpacitySensor", kSensor},
          {"PressureOpacity", "true"},
          {"OpacityUseSameCurve", "true"},
          {"OpacitycommonCurve", "0,1;"}},
         {},
         false},
        // "SizeSensor" must not be found by a search for "Size" + "Sensor"
        // in a longer key.
        {"longer key", {{"MaskingBrush/Preset/SizeSensor", kSensor}, {"PressureSize", "true"}}, {}, false},
    };
    for (const Case& c : cases) {
        const std::string xml = fixtures::PresetXml("p", "paintbrush", c.params);
        Curve curve;
        // None of these descriptions has a "drawingangle" sensor, so angle starts as true and has
        // to be cleared in each case, including those without a sensor setting.
        bool fuzzy = !c.fuzzy, angle = true;
        const uint32_t count = ReadSensorCurve(PresetSettings(xml), "Size", curve.points, &fuzzy, &angle);
        EXPECT_EQ(count, c.expected.size()) << c.what;
        EXPECT_EQ(curve.First(count), c.expected) << c.what;
        EXPECT_EQ(fuzzy, c.fuzzy) << c.what;
        EXPECT_FALSE(angle) << c.what;
    }

    // Each family reads its own keys.
    const std::string xml =
        fixtures::PresetXml("p", "paintbrush",
                            {{"OpacitySensor", "<params id=\"pressure\"><curve>0,0.5;1,0.5;</curve></params>"},
                             {"PressureOpacity", "true"},
                             {"FlowSensor", "<params id=\"pressure\"/><params id=\"drawingangle\"/>"},
                             {"PressureFlow", "true"}});
    Curve opacity, flow;
    // Shared by both calls below: it must be false after Opacity and true after Flow. The fuzzy
    // flag is passed as null meanwhile, so each flag can be left out on its own.
    bool angle = false;
    EXPECT_EQ(ReadSensorCurve(PresetSettings(xml), "Opacity", opacity.points, nullptr, &angle), 2u);
    EXPECT_EQ(opacity.First(2), (Points{{0, 0.5f}, {1, 0.5f}}));
    EXPECT_FALSE(angle);
    EXPECT_EQ(ReadSensorCurve(PresetSettings(xml), "Flow", flow.points, nullptr, &angle), 2u);
    EXPECT_EQ(flow.First(2), kLinear);
    EXPECT_TRUE(angle);
}

// Returns the XML of a preset from the Krita data directory, or an empty string if the file cannot
// be read or its XML cannot be extracted. Extraction runs only after a successful read.
std::string InstalledPresetXml(const std::string& file) {
    WorkAllowance work;
    ByteBuffer bytes;
    PresetText xml;
    const std::string path = std::string(VELMO_KRITA_DATA) + "/paintoppresets/" + file;
    if (!ReadWholeFile(work, path, bytes) || !ExtractPresetXml(work, bytes, xml)) return "";
    // Copied into a string of its own, so the result does not depend on the local buffers, which
    // end with this function.
    return std::string(xml.text);
}

TEST(ReadSensorCurve, InstalledPreset) {
    // Written with name= first, so its settings are readable.
    const std::string xml = InstalledPresetXml("b)_Basic-5_Size_default.kpp");
    // The test depends on files outside the source tree, so an empty result skips it instead of
    // failing.
    if (xml.empty()) GTEST_SKIP() << "krita-data is not installed";
    std::string name;
    ASSERT_TRUE(FindAttribute(xml, "Preset", "name", name));
    EXPECT_EQ(name, "b)_Basic-5_Size");
    Curve size;
    // Both start as true, so the checks below prove that the call cleared them.
    bool fuzzy = true, angle = true;
    ASSERT_EQ(ReadSensorCurve(PresetSettings(xml), "Size", size.points, &fuzzy, &angle), 3u);
    EXPECT_EQ(size.First(3), (Points{{0, 0}, {0.35f, 0.1f}, {1, 1}}));
    EXPECT_FALSE(fuzzy);
    EXPECT_FALSE(angle);
}

}  // namespace
}  // namespace velmo
