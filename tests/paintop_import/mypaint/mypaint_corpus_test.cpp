// Every MyPaint brush that Debian's mypaint-brushes and krita-data install
// goes through the import slot as a host would send it, and each record is
// held against a reading of the same file through nlohmann-json's DOM.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/plugin_frame.h"
#include "slot_import.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

#ifndef VELMO_MYPAINT_DATA
#define VELMO_MYPAINT_DATA "/usr/share/mypaint-data"
#endif

// A folder that is missing or cannot be opened sets the error code instead of throwing, and the
// list stays empty, which the tests take as a reason to skip. Sorting gives the same order on each
// run, whatever order the file system lists.
std::vector<fs::path> MybFilesUnder(const fs::path& folder, bool recursive) {
    std::vector<fs::path> files;
    std::error_code error;
    auto take = [&](const fs::directory_entry& entry) {
        if (entry.path().extension() == ".myb") files.push_back(entry.path());
    };
    if (recursive) {
        for (const auto& entry : fs::recursive_directory_iterator(folder, error)) take(entry);
    } else {
        for (const auto& entry : fs::directory_iterator(folder, error)) take(entry);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// ---- the expected record, from the JSON document ------------------------

struct Point {
    double x, y;
};

// Answers questions about one brush straight from its JSON, apart from the reader under test. It
// keeps a reference into the document, so the document must outlive it. Base, At and Mid build on
// RawBase and Curve, which supply the value for a setting the file leaves out.
class Brush {
public:
    explicit Brush(const json& document) : settings_(document.at("settings")) {}

    // The contains check has to come first: operator[] on a const json must not be given a missing
    // key. A setting without a base_value also gets the fallback.
    double RawBase(const std::string& name, double fallback) const {
        if (!settings_.contains(name)) return fallback;
        return settings_[name].value("base_value", fallback);
    }
    // The curve of an input, empty unless it has two points or more and
    // some point off zero (a curve at zero does nothing).
    std::vector<Point> Curve(const std::string& name, const std::string& input) const {
        std::vector<Point> points;
        if (!settings_.contains(name)) {
            // Only a brush that leaves opaque_multiply out gets this line. One that writes the
            // setting with empty inputs gets no curve.
            if (name == "opaque_multiply" && input == "pressure") return {{0, 0}, {1, 1}};
            return points;
        }
        if (!settings_[name].contains("inputs") || !settings_[name]["inputs"].contains(input)) return points;
        const json& inputs = settings_[name]["inputs"];
        bool moves = false;
        for (const json& point : inputs[input]) {
            points.push_back({point[0].get<double>(), point[1].get<double>()});
            moves = moves || points.back().y != 0;
        }
        if (points.size() < 2 || !moves) points.clear();
        return points;
    }
    // Needs at least two points. With (0, 0), (0.5, 0.2), (1, 1) and p = 0.75 the second segment
    // is chosen, giving 0.2 + 0.8 * 0.25 / 0.5 = 0.6. Past the ends the segment runs on, so p =
    // 1.5 gives 1.8. A vertical segment gives its first y, which avoids a division by zero.
    static double ValueAt(const std::vector<Point>& c, double p) {
        size_t segment = 0;
        for (size_t i = 0; i + 2 < c.size(); ++i) {
            if (p > c[i + 1].x)
                segment = i + 1;
            else
                break;
        }
        const Point a = c[segment], b = c[segment + 1];
        return (a.x == b.x || a.y == b.y) ? a.y : a.y + (b.y - a.y) * (p - a.x) / (b.x - a.x);
    }
    // The base value with the brush radius input's curve read at the base radius.
    double Base(const std::string& name, double fallback) const {
        double value = RawBase(name, fallback);
        const std::vector<Point> c = Curve(name, "brush_radius");
        // The curve is read at RawBase and not at Base: for radius_logarithmic itself, Base would
        // call itself without end.
        if (!c.empty()) value += ValueAt(c, RawBase("radius_logarithmic", 2.0));
        return value;
    }
    double Gain() const { return std::exp(RawBase("pressure_gain_log", 0.0)); }
    // Pen pressures where a setting's pressure curve can bend.
    std::vector<double> Pressures(const std::vector<std::string>& names) const {
        std::vector<double> xs = {0, 1};
        for (const std::string& name : names) {
            for (const Point& point : Curve(name, "pressure")) {
                // Curves are read at the pressure times the gain, so a bend at x is reached at pen
                // pressure x / gain. With a gain of 2, a bend at 0.5 lies at 0.25, and one at 3 is
                // never reached and is left out.
                if (point.x / Gain() > 0 && point.x / Gain() < 1) xs.push_back(point.x / Gain());
            }
        }
        std::sort(xs.begin(), xs.end());
        // Equal pressures must go, because the number left is also the expected number of curve
        // points in the record.
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        return xs;
    }
    // The least and most of the random input's curve over 0..1.
    std::pair<double, double> RandomSpan(const std::string& name) const {
        const std::vector<Point> c = Curve(name, "random");
        if (c.empty()) return {0, 0};
        double low = ValueAt(c, 0), high = low;
        // Between bends the curve is straight, so its extremes lie at 0, at 1 or at a point in
        // between. No other x needs a look.
        std::vector<double> xs = {1};
        for (const Point& point : c) {
            if (point.x > 0 && point.x < 1) xs.push_back(point.x);
        }
        for (double x : xs) low = std::min(low, ValueAt(c, x)), high = std::max(high, ValueAt(c, x));
        return {low, high};
    }
    // How far pen pressure moves a setting once its values are held to low..high. A hardness of
    // 0.8 with the curve (0, -0.5), (1, 0.5) runs from 0.3 to 1.3, which is cut to 1, so the swing
    // is 0.7. The extremes start reversed so that the first value sets both.
    double Swing(const std::string& name, double fallback, double low, double high) const {
        if (Curve(name, "pressure").empty()) return 0;
        double least = high, most = low;
        for (double p : Pressures({name})) {
            const double v = std::clamp(At(name, fallback, p), low, high);
            least = std::min(least, v), most = std::max(most, v);
        }
        return most - least;
    }
    bool AnyCurve(const std::string& name) const {
        if (!settings_.contains(name) || !settings_[name].contains("inputs")) return false;
        for (const auto& [input, points] : settings_[name]["inputs"].items()) {
            // The brush_radius curve is skipped because Base already adds it to the base value,
            // and inputs outside the known list have no effect.
            if (input != "brush_radius" && KnownInput(input) && !Curve(name, input).empty()) return true;
        }
        return false;
    }
    bool Active(const std::string& name) const { return Base(name, 0) != 0 || AnyCurve(name); }
    // The base plus the pressure curve at the pen's pressure p times the
    // gain; a curve is read between the two points whose x values hold it,
    // or along the nearest end segment.
    double At(const std::string& name, double fallback, double p) const {
        const std::vector<Point> c = Curve(name, "pressure");
        return Base(name, fallback) + (c.empty() ? 0.0 : ValueAt(c, p * Gain()));
    }
    double Mid(const std::string& name, double fallback) const { return At(name, fallback, 0.5); }
    // Two uses do not count: curves on the angle of a round dab, which change nothing visible,
    // and, when follow is set, the direction curve on the angle, which the record keeps as
    // follow_stroke.
    bool UsesInput(const std::vector<std::string>& inputs, bool round_dab, bool follow) const {
        for (const auto& [name, setting] : settings_.items()) {
            if (name == "elliptical_dab_angle" && round_dab) continue;
            for (const std::string& input : inputs) {
                if (name == "elliptical_dab_angle" && follow && input == "direction") continue;
                if (!Curve(name, input).empty()) return true;
            }
        }
        return false;
    }

    static bool KnownInput(const std::string& input) {
        static const std::vector<std::string> known = {"pressure",
                                                       "speed1",
                                                       "speed2",
                                                       "random",
                                                       "stroke",
                                                       "direction",
                                                       "tilt_declination",
                                                       "tilt_ascension",
                                                       "custom",
                                                       "direction_angle",
                                                       "attack_angle",
                                                       "tilt_declinationx",
                                                       "tilt_declinationy",
                                                       "gridmap_x",
                                                       "gridmap_y",
                                                       "viewzoom",
                                                       "barrel_rotation",
                                                       "brush_radius"};
        return std::find(known.begin(), known.end(), input) != known.end();
    }

private:
    const json& settings_;
};

// A spacing, blend, persistence or airbrush_rate of -1 means that the brush gives no such value;
// Expect overwrites it only where one applies.
struct Expected {
    uint32_t kind = VELMO_KIND_BRUSH;
    double size = 0, opacity = 0, flow = 0, hardness = 0, spacing = -1, roundness = 1, angle = 0;
    double scatter = 0, size_jitter = 0, angle_jitter = 0, blend = -1, persistence = -1, airbrush_rate = -1;
    uint32_t follow_stroke = 0;
    uint32_t size_points = 0, opacity_points = 0;
    std::vector<std::string> notes;
};

// Works out the record the import should give. The notes are compared as one joined text, so the
// order of the checks here is the order the import must write them in.
Expected Expect(const Brush& b) {
    Expected e;
    double smudge = 0;  // the most smudge over the pen's pressure, at most 1
    for (double x : b.Pressures({"smudge"})) smudge = std::max(smudge, std::min(1.0, b.At("smudge", 0, x)));
    if (b.Base("eraser", 0) > 0.9) {
        e.kind = VELMO_KIND_ERASER;
    } else {
        // Eraser goes before marker, and marker before airbrush. A smudge of 0.3 is only noted as
        // dropped, and the brush can still become an airbrush.
        if (smudge >= 0.5) {
            e.kind = VELMO_KIND_MARKER;
        } else {
            if (smudge > 0) e.notes.push_back("light smudging dropped");
            if (b.Base("dabs_per_second", 0) > 0) {
                e.kind = VELMO_KIND_AIRBRUSH;
                e.airbrush_rate = b.Base("dabs_per_second", 0);
            }
        }
        if (b.Active("eraser")) e.notes.push_back("partial erasing dropped");
    }

    const std::vector<Point> radius = b.Curve("radius_logarithmic", "pressure");
    const std::vector<double> radius_xs = b.Pressures({"radius_logarithmic"});
    double m = 0;
    for (size_t i = 0; i < radius_xs.size() && !radius.empty(); ++i) {
        const double y = Brush::ValueAt(radius, radius_xs[i] * b.Gain());
        // The first value is taken as it is, because a curve can lie wholly below zero: from -1 to
        // -0.2 the most is -0.2, not 0.
        m = i == 0 ? y : std::max(m, y);
    }
    const auto [random_low, random_high] = b.RandomSpan("radius_logarithmic");
    // The size is the largest diameter that pressure and chance can reach, so that the pressure
    // curve can be stored as factors up to 1. A base of 2 without curves gives 2 * e^2, about
    // 14.8.
    e.size = std::clamp(2 * std::exp(b.Base("radius_logarithmic", 2.0) + m + random_high), 0.4, 2000.0);
    e.size_points = radius.empty() ? 0 : uint32_t(std::min<size_t>(radius_xs.size(), 16));
    // The share of the size lost at the smallest random radius. A radius_by_random of 0.1 alone
    // gives 1 - e^-0.2, about 0.18.
    e.size_jitter =
        std::clamp(1 - std::exp(random_low - random_high - 2 * std::fabs(b.Mid("radius_by_random", 0))), 0.0, 1.0);

    const std::vector<double> xs = b.Pressures({"opaque", "opaque_multiply"});
    for (double x : xs) {
        // Two negative factors would give a positive product, so opaque is held at 0 or above
        // first. An opaque of 0.5 with the default multiply peaks at full pressure, at 0.5.
        const double f = std::max(0.0, b.At("opaque", 1.0, x)) * b.At("opaque_multiply", 0.0, x);
        e.opacity = std::max(e.opacity, std::clamp(f, 0.0, 1.0));
    }
    const bool pressure_opacity =
        !b.Curve("opaque", "pressure").empty() || !b.Curve("opaque_multiply", "pressure").empty();
    e.opacity_points = pressure_opacity && e.opacity > 0 ? uint32_t(std::min<size_t>(xs.size(), 16)) : 0;
    const double per_actual = b.Base("dabs_per_actual_radius", 2.0), per_basic = b.Base("dabs_per_basic_radius", 0.0);
    const double n = std::max(1.0, 2 * (per_actual + per_basic));
    const double piled = 1 + b.Base("opaque_linearize", 0.9) * (n - 1);
    // Finds the flow whose piled-up dabs reach the opacity. The defaults give n = 4 overlapping
    // dabs and piled = 1 + 0.9 * 3 = 3.7, so an opacity of 0.5 needs a flow of 1 - 0.5^(1/3.7),
    // about 0.17.
    e.flow = e.opacity >= 1 ? 1 : 1 - std::pow(1 - e.opacity, 1 / piled);

    // The feather widens a fade narrower than it at the base radius,
    // keeping the optical radius.
    const double base_radius = std::clamp(std::exp(b.RawBase("radius_logarithmic", 2.0)), 0.2, 1000.0);
    const double mid_radius = std::clamp(std::exp(b.Mid("radius_logarithmic", 2.0)), 0.2, 1000.0);
    e.hardness = std::clamp(b.Mid("hardness", 0.8), 0.0, 1.0);
    const double feather = b.Mid("anti_aliasing", 1.0);
    // A radius of 1 with hardness 0.8 fades over 0.2, less than a feather of 1. The middle of the
    // fade, 0.9, stays, and the fade now runs from 0.4 to 1.4, a hardness of 0.4 / 1.4, about
    // 0.29. If the inner edge falls below zero, the hardness is 0.
    if (base_radius * (1 - e.hardness) < feather) {
        const double optical = base_radius * (1 + e.hardness) / 2;
        e.hardness = std::clamp((optical - feather / 2) / (optical + feather / 2), 0.0, 1.0);
    }
    // Dabs per basic radius count against the base radius.
    const double per_radius = per_actual + per_basic * mid_radius / base_radius;
    // Spacing is a share of the diameter: 2 dabs per radius give 0.25. With none, it stays at -1,
    // and only an airbrush, which has its own rate, goes without a note.
    if (per_radius > 0) {
        e.spacing = 1 / (2 * per_radius);
    } else if (e.kind != VELMO_KIND_AIRBRUSH) {
        e.notes.push_back("time-based dabs dropped");
    }

    const double ratio = b.Mid("elliptical_dab_ratio", 1.0);
    const bool round_dab = !(ratio > 1);
    if (!round_dab) {
        // A ratio of 4 gives 0.25. For the angle, 30 degrees becomes 360 - 30 = 330 and then 150;
        // adding 360 keeps the result from going negative whichever sign the angle has.
        e.roundness = 1 / ratio;
        // Clockwise from the horizontal in MyPaint, counter-clockwise in the
        // record, both within a half turn.
        e.angle = std::fmod(360 - std::fmod(b.Mid("elliptical_dab_angle", 90.0), 180), 180);
        const auto [low, high] = b.RandomSpan("elliptical_dab_angle");
        e.angle_jitter = std::min(1.0, (high - low) / 360);
        const std::vector<Point> direction = b.Curve("elliptical_dab_angle", "direction");
        e.follow_stroke = direction.empty() ? 0 : 1;
        for (size_t i = 0; i + 1 < direction.size(); ++i) {
            const double slope = (direction[i + 1].y - direction[i].y) / (direction[i + 1].x - direction[i].x);
            // The dab follows the stroke only if its angle turns one degree per degree of
            // direction on every segment. Written as a negation, the test also turns down the NaN
            // of two equal points.
            if (!(std::fabs(slope - 1) < 1e-3)) e.follow_stroke = 0;
        }
    }
    // The offset counts in base radii, so it is rescaled to the radius at half pressure. With
    // equal radii an offset of 0.3 gives 0.6.
    e.scatter = 2 * std::max(0.0, b.Mid("offset_by_random", 0)) * base_radius / mid_radius;
    if (e.kind == VELMO_KIND_MARKER) {
        e.blend = std::clamp(b.Mid("smudge", 0), 0.0, 1.0);
        e.persistence = std::clamp(b.Mid("smudge_length", 0.5), 0.0, 1.0);
        e.notes.push_back("MyPaint smudge approximated by marker blending");
    }

    const bool follow = e.follow_stroke == 1;
    if (b.UsesInput({"speed1", "speed2"}, round_dab, false) || b.Active("offset_by_speed")) {
        e.notes.push_back("speed dynamics dropped");
    }
    if (b.UsesInput({"tilt_declination", "tilt_ascension", "tilt_declinationx", "tilt_declinationy", "attack_angle",
                     "barrel_rotation"},
                    round_dab, false)) {
        e.notes.push_back("tilt dynamics dropped");
    }
    if (b.UsesInput({"stroke", "direction", "direction_angle", "custom", "gridmap_x", "gridmap_y", "viewzoom"},
                    round_dab, follow)) {
        e.notes.push_back("stroke, direction and custom dynamics dropped");
    }
    // Settings the record holds as one number, noted when the pen's
    // pressure moves them by more than a tenth of their range.
    double most_ratio = 0;
    // The ratio is taken over the whole pressure range, since a dab that is round at half pressure
    // may still be long, and show its angle, at another.
    for (double x : b.Pressures({"elliptical_dab_ratio"}))
        most_ratio = std::max(most_ratio, b.At("elliptical_dab_ratio", 1, x));
    const bool marker = e.kind == VELMO_KIND_MARKER;
    if (b.Swing("hardness", 0.8, 0, 1) > 0.1) e.notes.push_back("hardness by pressure dropped");
    if (b.Swing("offset_by_random", 0, 0, 1e300) > 0.2) e.notes.push_back("scatter by pressure dropped");
    if (b.Swing("radius_by_random", 0, 0, 1e300) > 0.15) e.notes.push_back("size jitter by pressure dropped");
    // The lower bound is 1 because smaller ratios are round dabs too; 1e300 stands for no upper
    // bound.
    if (b.Swing("elliptical_dab_ratio", 1, 1, 1e300) > 0.9) e.notes.push_back("roundness by pressure dropped");
    if (most_ratio > 1 && b.Swing("elliptical_dab_angle", 90, -1e300, 1e300) > 18)
        e.notes.push_back("angle by pressure dropped");
    if (marker && b.Swing("smudge", 0, 0, 1) > 0.1) e.notes.push_back("smudge by pressure dropped");
    if (marker && b.Swing("smudge_length", 0.5, 0, 1) > 0.1) e.notes.push_back("smudge length by pressure dropped");
    if (!b.Curve("elliptical_dab_ratio", "random").empty()) e.notes.push_back("roundness jitter dropped");
    if (!b.Curve("opaque", "random").empty() || !b.Curve("opaque_multiply", "random").empty())
        e.notes.push_back("opacity jitter dropped");
    if (b.Active("slow_tracking") || b.Active("slow_tracking_per_dab")) e.notes.push_back("stroke smoothing dropped");
    if (b.Active("tracking_noise")) e.notes.push_back("tracking noise dropped");
    for (const char* name :
         {"change_color_h", "change_color_l", "change_color_hsl_s", "change_color_v", "change_color_hsv_s"}) {
        if (b.Active(name)) {
            e.notes.push_back("colour changes along the stroke dropped");
            // One note covers the whole group, however many of its settings are active.
            break;
        }
    }
    if (b.Active("lock_alpha") || b.Active("colorize") || b.Active("posterize")) {
        e.notes.push_back("lock alpha, colorize and posterize dropped");
    }
    if (b.Mid("paint_mode", 0) > 0) e.notes.push_back("pigment colour mixing dropped");
    for (const char* name : {"offset_x", "offset_y", "offset_angle", "offset_angle_asc", "offset_angle_view",
                             "offset_angle_2", "offset_angle_2_asc", "offset_angle_2_view"}) {
        if (b.Active(name)) {
            e.notes.push_back("dab offsets dropped");
            break;
        }
    }
    if (b.Active("snap_to_pixel")) e.notes.push_back("pixel snapping dropped");
    return e;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += (out.empty() ? "" : "\n") + line;
    return out;
}

// The record holds floats, so the tolerance grows with the value: about 0.02 at a size of 2000,
// and 1e-5 near zero.
void ExpectNear(float actual, double expected, const char* field) {
    EXPECT_NEAR(actual, expected, 1e-5 + 1e-5 * std::fabs(expected)) << field;
}

// A failed ASSERT ends the check of this file only, and the calling loop goes on to the next. The
// trace adds the path to each failure, which would otherwise not tell the files apart.
void CheckFile(const fs::path& file) {
    const std::string path = file.string();
    SCOPED_TRACE(path);
    fixtures::SlotImport import(path);
    ASSERT_EQ(import.status, VELMO_OK) << import.message;
    ASSERT_EQ(import.count(), 1u);
    const ImportedBrush& brush = import.brush(0);
    const VelmoBrushParams& p = brush.params;

    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const json document = json::parse(text.str());
    ASSERT_EQ(document.at("version"), 3);
    const Expected e = Expect(Brush(document));

    EXPECT_EQ(import.name(0), file.stem().string());
    EXPECT_EQ(p.struct_size, 992u);
    EXPECT_EQ(p.reserved, -1);
    EXPECT_EQ(p.has_tip, 0u);
    EXPECT_EQ(p.has_texture, 0u);
    EXPECT_TRUE(brush.tip.empty() && brush.texture.empty());
    EXPECT_EQ(p.kind, e.kind);
    ExpectNear(p.size, e.size, "size");
    ExpectNear(p.opacity, e.opacity, "opacity");
    ExpectNear(p.flow, e.flow, "flow");
    ExpectNear(p.hardness, e.hardness, "hardness");
    ExpectNear(p.spacing, e.spacing, "spacing");
    ExpectNear(p.roundness, e.roundness, "roundness");
    ExpectNear(p.angle, e.angle, "angle");
    ExpectNear(p.scatter, e.scatter, "scatter");
    ExpectNear(p.size_jitter, e.size_jitter, "size_jitter");
    ExpectNear(p.angle_jitter, e.angle_jitter, "angle_jitter");
    ExpectNear(p.blend, e.blend, "blend");
    ExpectNear(p.persistence, e.persistence, "persistence");
    ExpectNear(p.airbrush_rate, e.airbrush_rate, "airbrush_rate");
    EXPECT_EQ(p.follow_stroke, e.follow_stroke);
    // Of the pressure curves only the number of points and the range of the factors are compared,
    // not the single values.
    EXPECT_EQ(p.size_curve_count, e.size_points);
    EXPECT_EQ(p.opacity_curve_count, e.opacity_points);
    // Pressure curves are factors of the record's size and opacity.
    for (uint32_t i = 0; i < p.size_curve_count; ++i) {
        EXPECT_GE(p.size_curve[i][1], 0.0f);
        EXPECT_LE(p.size_curve[i][1], 1.0f + 1e-6f);
    }
    for (uint32_t i = 0; i < p.opacity_curve_count; ++i) {
        EXPECT_GE(p.opacity_curve[i][1], 0.0f);
        EXPECT_LE(p.opacity_curve[i][1], 1.0f + 1e-6f);
    }
    EXPECT_EQ(NotesOf(p), Joined(e.notes));
}

TEST(MyPaintCorpus, EveryMyPaintBrushesFileImportsAsItsJsonSays) {
    const std::vector<fs::path> files = MybFilesUnder(VELMO_MYPAINT_DATA, true);
    if (files.empty()) GTEST_SKIP() << "no .myb files under " << VELMO_MYPAINT_DATA << " (mypaint-brushes)";
    // A lower bound, so a larger set of brushes passes while a scan that misses a folder fails.
    // The files found are checked either way.
    EXPECT_GE(files.size(), 373u);
    for (const fs::path& file : files) CheckFile(file);
}

TEST(MyPaintCorpus, KritasOwnMyPaintPresetsImportAsTheirJsonSays) {
    const std::vector<fs::path> files = MybFilesUnder(fs::path(VELMO_KRITA_DATA) / "paintoppresets", false);
    if (files.empty()) GTEST_SKIP() << "no .myb presets under " << VELMO_KRITA_DATA;
    EXPECT_EQ(files.size(), 7u);
    for (const fs::path& file : files) CheckFile(file);
}

}  // namespace
}  // namespace velmo
