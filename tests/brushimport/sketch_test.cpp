// The sketch renderer: the stroke's path and pressure, where dabs land and
// how many, and what each record field does to the ink.
#include "sketch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A record that says everything: a hard round dab of 20 pixels, dabs one
// diameter apart, full paint, nothing random.
VelmoBrushParams Record() {
    VelmoBrushParams p;
    std::memset(&p, 0, sizeof p);
    p.struct_size = sizeof p;
    p.size = 20;
    p.hardness = 1;
    p.opacity = 1;
    p.flow = 1;
    p.spacing = 1;
    p.roundness = 1;
    p.texture_scale = 1;
    p.reserved = -1;
    return p;
}

void SetCurve(float (&curve)[16][2], uint32_t& count, std::initializer_list<std::pair<float, float>> points) {
    count = 0;
    for (const auto& [x, y] : points) {
        curve[count][0] = x, curve[count][1] = y;
        ++count;
    }
}

uint64_t InkSum(const Sketch& sketch) {
    return std::accumulate(sketch.ink.values.begin(), sketch.ink.values.end(), uint64_t(0));
}

int Ink(const Sketch& sketch, int x, int y) { return sketch.ink.values[size_t(y) * kSketchWidth + size_t(x)]; }

// Pixels of column x that hold at least half ink: the stroke's height there.
int Thickness(const Sketch& sketch, int x) {
    int count = 0;
    for (int y = 0; y < kSketchHeight; ++y) count += Ink(sketch, x, y) >= 128 ? 1 : 0;
    return count;
}

// The most ink in columns [from, to].
int MostInk(const Sketch& sketch, int from, int to) {
    int most = 0;
    for (int x = from; x <= to; ++x) {
        for (int y = 0; y < kSketchHeight; ++y) most = std::max(most, Ink(sketch, x, y));
    }
    return most;
}

// The stroke's length, measured far finer than the renderer walks it.
double StrokeLength() {
    double length = 0;
    StrokePoint previous = StrokeAt(0);
    for (int i = 1; i <= 100000; ++i) {
        const StrokePoint next = StrokeAt(i / 100000.0);
        length += std::hypot(next.x - previous.x, next.y - previous.y);
        previous = next;
    }
    return length;
}

GreyPlane Plane(int32_t width, int32_t height, std::vector<uint8_t> values) {
    return GreyPlane{width, height, std::move(values)};
}

TEST(SketchStroke, PathPressureAndHeadingAtKnownPoints) {
    // An S lying on its side across the canvas: up first, then down.
    struct Case {
        double t, x, y, pressure, direction_x, direction_y;
    } cases[] = {
        {0.0, 30, 70, 0.0, 0.798, -0.602},  {0.25, 105, 34, 0.5, 1, 0},
        {0.5, 180, 70, 1.0, 0.798, 0.602},  {0.75, 255, 106, 0.5, 1, 0},
        {1.0, 330, 70, 0.0, 0.798, -0.602}, {-3.0, 30, 70, 0.0, 0.798, -0.602},  // t outside [0, 1] is held at the ends
    };
    for (const Case& c : cases) {
        const StrokePoint point = StrokeAt(c.t);
        EXPECT_NEAR(point.x, c.x, 1e-9) << c.t;
        EXPECT_NEAR(point.y, c.y, 1e-9) << c.t;
        EXPECT_NEAR(point.pressure, c.pressure, 1e-12) << c.t;
        EXPECT_NEAR(point.direction_x, c.direction_x, 1e-3) << c.t;
        EXPECT_NEAR(point.direction_y, c.direction_y, 1e-3) << c.t;
    }
    EXPECT_NEAR(StrokeLength(), 338.92, 0.01);
}

TEST(SketchStroke, SineAgreesWithTheLibraryEverywhere) {
    for (double x = -20; x <= 20; x += 0.01) EXPECT_NEAR(SketchSine(x), std::sin(x), 1e-9) << x;
}

TEST(SketchDabs, CountFollowsSpacingAlongTheStroke) {
    // A dab at the start, then one every spacing x diameter along the
    // stroke; very small spacings are held at half a pixel.
    const double length = StrokeLength();
    struct Case {
        float size, spacing;
        double step;
    } cases[] = {
        {20, 1, 20},  {20, 0.5f, 10},   {20, 0.1f, 2},
        {20, 0, 0.5}, {20, 1e-6f, 0.5}, {96, 1, 48},  // drawn at half size, so the step halves with it
        {20, -1, 2},                                  // spacing left to Velmo: the stand-in 0.1
    };
    for (const Case& c : cases) {
        VelmoBrushParams p = Record();
        p.size = c.size;
        p.spacing = c.spacing;
        const Sketch sketch = RenderSketch(p, nullptr, nullptr);
        EXPECT_EQ(sketch.dab_count, int(std::floor(length / c.step)) + 1) << c.size << " " << c.spacing;
    }
    VelmoBrushParams large = Record();
    large.size = 96;
    EXPECT_DOUBLE_EQ(RenderSketch(large, nullptr, nullptr).scale, 0.5);
}

TEST(SketchDabs, HardRoundDabsPaintTheirArea) {
    // Dabs two diameters apart never overlap, so the ink is the count of
    // discs times their area, at full paint.
    VelmoBrushParams p = Record();
    p.spacing = 2;
    const Sketch sketch = RenderSketch(p, nullptr, nullptr);
    const double disc = kPi * 10 * 10 * 255;
    EXPECT_NEAR(double(InkSum(sketch)), sketch.dab_count * disc, sketch.dab_count * disc * 0.02);

    struct Case {
        const char* what;
        void (*change)(VelmoBrushParams&);
        double ratio;
    } cases[] = {
        {"roundness 0.5 halves each disc", [](VelmoBrushParams& q) { q.roundness = 0.5f; }, 0.5},
        {"opacity 0.5", [](VelmoBrushParams& q) { q.opacity = 0.5f; }, 0.5},
        {"flow 0.25", [](VelmoBrushParams& q) { q.flow = 0.25f; }, 0.25},
        {"hardness 0 fades to the rim: a third", [](VelmoBrushParams& q) { q.hardness = 0; }, 1.0 / 3},
        {"an angle turns a round dab into itself", [](VelmoBrushParams& q) { q.angle = 33; }, 1},
        {"angle jitter likewise", [](VelmoBrushParams& q) { q.angle_jitter = 1; }, 1},
    };
    for (const auto& c : cases) {
        VelmoBrushParams changed = p;
        c.change(changed);
        const Sketch other = RenderSketch(changed, nullptr, nullptr);
        EXPECT_EQ(other.dab_count, sketch.dab_count) << c.what;
        EXPECT_NEAR(double(InkSum(other)) / double(InkSum(sketch)), c.ratio, 0.02) << c.what;
    }
}

TEST(SketchDabs, SizeCurveShapesTheStrokeByPressure) {
    // At the first crest (x 105) the stroke runs level and the pen presses
    // at 0.5; in the middle (x 180) it presses fully.
    struct Case {
        std::vector<std::pair<float, float>> curve;
        int crest, middle_at_least;
    } cases[] = {
        {{}, 20, 20},
        {{{0, 0}, {1, 1}}, 10, 20},
        {{{0, 0}, {0.5f, 0.25f}, {1, 1}}, 5, 20},
        {{{0, 1}, {1, 0.5f}}, 15, 8},  // harder pressing, thinner stroke
    };
    for (const Case& c : cases) {
        VelmoBrushParams p = Record();
        p.spacing = 0.05f;
        p.size_curve_count = 0;
        for (const auto& [x, y] : c.curve) {
            p.size_curve[p.size_curve_count][0] = x, p.size_curve[p.size_curve_count][1] = y;
            ++p.size_curve_count;
        }
        const Sketch sketch = RenderSketch(p, nullptr, nullptr);
        EXPECT_NEAR(Thickness(sketch, 105), c.crest, 1.5) << c.curve.size() << " points";
        EXPECT_GE(Thickness(sketch, 180), c.middle_at_least) << c.curve.size() << " points";
    }
}

TEST(SketchDabs, OpacityCurveAndFlowSetEachDabsPaint) {
    // Small dabs that never overlap: the ink under each is its own paint,
    // read at the crest where the pen presses at 0.5.
    struct Case {
        float flow, opacity;
        bool linear_curve;
        int ink;
    } cases[] = {
        {1, 1, false, 255}, {1, 1, true, 128}, {0.5f, 1, false, 128}, {0.5f, 1, true, 64}, {1, 0.5f, false, 128},
    };
    for (const Case& c : cases) {
        VelmoBrushParams p = Record();
        p.size = 4;
        p.flow = c.flow;
        p.opacity = c.opacity;
        if (c.linear_curve) SetCurve(p.opacity_curve, p.opacity_curve_count, {{0, 0}, {1, 1}});
        EXPECT_NEAR(MostInk(RenderSketch(p, nullptr, nullptr), 103, 107), c.ink, 10)
            << c.flow << " " << c.opacity << " " << c.linear_curve;
    }
}

TEST(SketchDabs, RoundnessAngleAndFollowStroke) {
    // A dab 20 wide and 5 high, dabs close together.  At the crest (x 105)
    // the stroke runs level; in the middle (x 180) it falls steeply, so a
    // dab that turns with it stays thin there and one that does not is cut
    // long by the column.
    struct Case {
        int x;
        float angle;
        uint32_t follow;
        int low, high;
    } cases[] = {
        {105, 0, 0, 4, 6},    {105, 90, 0, 19, 21}, {105, 0, 1, 4, 6},
        {105, 90, 1, 19, 21}, {180, 0, 1, 5, 8},    {180, 0, 0, 12, 20},
    };
    for (const Case& c : cases) {
        VelmoBrushParams p = Record();
        p.roundness = 0.25f;
        p.spacing = 0.05f;
        p.angle = c.angle;
        p.follow_stroke = c.follow;
        const int thickness = Thickness(RenderSketch(p, nullptr, nullptr), c.x);
        EXPECT_GE(thickness, c.low) << c.x << " " << c.angle << " " << c.follow;
        EXPECT_LE(thickness, c.high) << c.x << " " << c.angle << " " << c.follow;
    }
}

TEST(SketchDabs, ScatterThrowsInkOffThePathAndJitterIsTheSameEveryRun) {
    // Without scatter every inked pixel lies within the dab's radius of the
    // path; scatter throws dabs across it, and the count stays.
    auto far_ink = [](const Sketch& sketch) {
        int far = 0;
        for (int x = 0; x < kSketchWidth; ++x) {
            for (int y = 0; y < kSketchHeight; ++y) {
                if (Ink(sketch, x, y) == 0) continue;
                // The path's x grows evenly with t: only points within
                // 12 columns can be within 12 pixels.
                bool near = false;
                for (double t = std::max(0.0, (x - 42) / 300.0); t <= std::min(1.0, (x + 12) / 300.0) && !near;
                     t += 1.0 / 3000) {
                    const StrokePoint point = StrokeAt(t);
                    near = std::hypot(x + 0.5 - point.x, y + 0.5 - point.y) <= 12;
                }
                far += near ? 0 : 1;
            }
        }
        return far;
    };
    VelmoBrushParams p = Record();
    const Sketch plain = RenderSketch(p, nullptr, nullptr);
    EXPECT_EQ(far_ink(plain), 0);
    p.scatter = 2;
    const Sketch scattered = RenderSketch(p, nullptr, nullptr);
    EXPECT_GT(far_ink(scattered), 1000);
    EXPECT_EQ(scattered.dab_count, plain.dab_count);

    // The same record gives the same pixels; size jitter only shrinks dabs.
    p.size_jitter = 1;
    p.angle_jitter = 1;
    p.roundness = 0.5f;
    const Sketch first = RenderSketch(p, nullptr, nullptr), second = RenderSketch(p, nullptr, nullptr);
    EXPECT_EQ(first.ink.values, second.ink.values);
    EXPECT_LT(InkSum(first), InkSum(scattered) / 2);
}

TEST(SketchPlanes, TipAndTextureShapeTheInk) {
    VelmoBrushParams p = Record();
    p.spacing = 2;
    const uint64_t disc = InkSum(RenderSketch(p, nullptr, nullptr));
    // A full square tip fills its square: 4 / pi of the round dab.  A tip
    // twice as wide as high fills half that; an empty tip paints nothing.
    const GreyPlane square = Plane(8, 8, std::vector<uint8_t>(64, 255));
    const GreyPlane wide = Plane(8, 4, std::vector<uint8_t>(32, 255));
    const GreyPlane empty = Plane(8, 8, std::vector<uint8_t>(64, 0));
    EXPECT_NEAR(double(InkSum(RenderSketch(p, &square, nullptr))) / double(disc), 4 / kPi, 0.05);
    EXPECT_NEAR(double(InkSum(RenderSketch(p, &wide, nullptr))) / double(disc), 2 / kPi, 0.05);
    EXPECT_EQ(InkSum(RenderSketch(p, &empty, nullptr)), 0u);
    // A huge tip is reduced before it is sampled, and still fills.
    const GreyPlane huge = Plane(1000, 1000, std::vector<uint8_t>(1000000, 255));
    EXPECT_NEAR(double(InkSum(RenderSketch(p, &huge, nullptr))) / double(disc), 4 / kPi, 0.05);

    // A texture of black and white columns, one pixel each.
    const GreyPlane stripes = Plane(2, 1, {0, 255});
    struct Case {
        float strength, scale;
        double ratio;
        int run;  // the length of a run of inked columns, when the ink is all or nothing
    } cases[] = {
        {0, 1, 1, 0},
        {1, 1, 0.5, 1},
        {0.5f, 1, 0.75, 0},
        {1, 3, 0.5, 3},
    };
    for (const Case& c : cases) {
        VelmoBrushParams q = p;
        q.spacing = 0.05f;
        q.texture_strength = c.strength;
        q.texture_scale = c.scale;
        const Sketch plain = RenderSketch(q, nullptr, nullptr);
        const Sketch textured = RenderSketch(q, nullptr, &stripes);
        EXPECT_NEAR(double(InkSum(textured)) / double(InkSum(plain)), c.ratio, 0.03) << c.strength << " " << c.scale;
        if (c.run == 0) continue;
        // Along the row of the first crest, where the stroke lies level,
        // every whole run of inked columns is as long as a scaled stripe.
        std::vector<int> runs;
        int length = 0;
        for (int x = 80; x < 130; ++x) {
            if (Ink(textured, x, 34) > 0) {
                ++length;
            } else if (length > 0) {
                runs.push_back(length);
                length = 0;
            }
        }
        ASSERT_GT(runs.size(), 3u);
        for (size_t i = 1; i < runs.size(); ++i) EXPECT_EQ(runs[i], c.run) << c.scale;
    }
}

TEST(SketchFields, LeftToVelmoOrUnusableGetStandIns) {
    VelmoBrushParams p = Record();
    for (float* field : {&p.size, &p.hardness, &p.opacity, &p.flow, &p.spacing, &p.scatter, &p.size_jitter,
                         &p.angle_jitter, &p.roundness, &p.angle, &p.texture_strength, &p.texture_scale}) {
        *field = -1;
    }
    const GreyPlane texture = Plane(1, 1, {255});
    const std::vector<std::string> all = {"size 32",     "hardness 1", "opacity 1",          "flow 1",
                                          "spacing 0.1", "scatter 0",  "size_jitter 0",      "angle_jitter 0",
                                          "roundness 1", "angle 0",    "texture_strength 1", "texture_scale 1"};
    EXPECT_EQ(RenderSketch(p, nullptr, &texture).stand_ins, all);
    // Without a texture its two fields do not matter; with a tip, hardness.
    const GreyPlane tip = Plane(1, 1, {255});
    std::vector<std::string> without = all;
    without.erase(std::remove(without.begin(), without.end(), "hardness 1"), without.end());
    without.resize(without.size() - 2);
    EXPECT_EQ(RenderSketch(p, &tip, nullptr).stand_ins, without);
    EXPECT_TRUE(RenderSketch(Record(), nullptr, nullptr).stand_ins.empty());

    // Values no record should hold still draw a bounded sketch.
    const float nan = std::nanf(""), inf = INFINITY;
    struct Case {
        float size, spacing, scatter, roundness;
    } hostile[] = {
        {nan, nan, nan, nan}, {inf, inf, inf, inf}, {1e30f, 1e-30f, 1e30f, 1e30f},
        {-5, -5, -5, -5},     {0, 0, 0, 0},         {0.01f, 0, 0, 0.001f},
    };
    for (const Case& c : hostile) {
        VelmoBrushParams q = Record();
        q.size = c.size, q.spacing = c.spacing, q.scatter = c.scatter, q.roundness = c.roundness;
        SetCurve(q.size_curve, q.size_curve_count, {{nan, 1}, {0.5f, inf}, {0.2f, -4}});
        const Sketch sketch = RenderSketch(q, &tip, &texture);
        EXPECT_GE(sketch.dab_count, 1);
        EXPECT_LE(sketch.dab_count, 4096);
        EXPECT_EQ(sketch.ink.values.size(), size_t(kSketchWidth) * kSketchHeight);
    }
}

}  // namespace
