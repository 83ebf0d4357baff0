#include "sketch.h"

#include <algorithm>
#include <cmath>

#include "record_text.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The stroke: one period of a sine from left to right, an S on its side.
constexpr double kStrokeLeft = 30;
constexpr double kStrokeRight = 330;
constexpr double kStrokeMiddle = kSketchHeight / 2.0;
constexpr double kStrokeSwing = 36;
// The stroke is walked in this many straight pieces.
constexpr int kStrokePieces = 1000;
// However small a brush's spacing, dabs are at least this far apart, which
// also bounds their count by the stroke's length.
constexpr double kShortestStep = 0.5;
constexpr int32_t kMostDabs = 4096;
// Curve values are clamped to this, and size factors to [0, kLargestFactor].
constexpr double kLargestFactor = 2;
// Scatter is bounded so that offsets stay ordinary numbers; anything near
// it throws every dab far off the canvas anyway.
constexpr double kLargestScatter = 100;
// A tip is reduced to at most this many pixels a side before it is
// sampled, so a large tip drawn small does not alias.
constexpr int32_t kLargestSampledTip = 2 * int32_t(kSketchLargestDab);
// Half a pixel: a dab narrower than this is widened and made fainter by
// the same ratio, so its ink is not lost between pixel centres.
constexpr double kThinnestHalfAxis = 0.5;

// Stand-ins for fields the record leaves to the painting program.
constexpr double kStandInSize = 32;
constexpr double kStandInSpacing = 0.1;

// A fixed-seed generator (SplitMix64): the same numbers everywhere.
class Random {
public:
    double Next() {
        state_ += 0x9E3779B97F4A7C15ull;
        uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return double(z >> 11) * (1.0 / 9007199254740992.0);
    }

private:
    uint64_t state_ = 0x5EED5EED5EED5EEDull;
};

// The record's value of a field, or `stand_in` when the field is -1, not a
// number, or below `low`; clamped to `high`.
double FieldOr(float value, double low, double high, double stand_in, const char* name,
               std::vector<std::string>& stand_ins) {
    if (value == -1.0f || !std::isfinite(value) || value < low) {
        stand_ins.push_back(std::string(name) + " " + FloatText(float(stand_in)));
        return stand_in;
    }
    return std::min(double(value), high);
}

// A pressure curve's value at `pressure`: straight lines between its
// points, level before the first and after the last; 1 without points.
double CurveAt(const float (&points)[16][2], uint32_t count, double pressure) {
    double last_x = 0, last_y = 1;
    bool any = false;
    for (uint32_t i = 0; i < std::min<uint32_t>(count, 16); ++i) {
        const double x = points[i][0], y = points[i][1];
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        const double clamped = std::clamp(y, 0.0, kLargestFactor);
        if (!any && pressure <= x) return clamped;
        if (any && pressure <= x) {
            if (x <= last_x) return clamped;
            return last_y + (clamped - last_y) * (pressure - last_x) / (x - last_x);
        }
        last_x = x, last_y = clamped, any = true;
    }
    return last_y;
}

double CurveHighest(const float (&points)[16][2], uint32_t count) {
    double highest = 0;
    bool any = false;
    for (uint32_t i = 0; i < std::min<uint32_t>(count, 16); ++i) {
        if (!std::isfinite(points[i][0]) || !std::isfinite(points[i][1])) continue;
        highest = std::max(highest, std::clamp(double(points[i][1]), 0.0, kLargestFactor));
        any = true;
    }
    return any ? highest : 1;
}

// The tip's paint, box-averaged down to at most kLargestSampledTip a side.
GreyPlane ReducedTip(const GreyPlane& tip) {
    const int32_t side = std::max(tip.width, tip.height);
    const int32_t factor = (side + kLargestSampledTip - 1) / kLargestSampledTip;
    if (factor <= 1) return tip;
    GreyPlane reduced;
    reduced.width = (tip.width + factor - 1) / factor;
    reduced.height = (tip.height + factor - 1) / factor;
    reduced.values.resize(size_t(reduced.width) * size_t(reduced.height));
    for (int32_t y = 0; y < reduced.height; ++y) {
        for (int32_t x = 0; x < reduced.width; ++x) {
            uint64_t sum = 0, count = 0;
            for (int32_t sy = y * factor; sy < std::min(tip.height, (y + 1) * factor); ++sy) {
                for (int32_t sx = x * factor; sx < std::min(tip.width, (x + 1) * factor); ++sx, ++count) {
                    sum += tip.values[size_t(sy) * size_t(tip.width) + size_t(sx)];
                }
            }
            reduced.values[size_t(y) * size_t(reduced.width) + size_t(x)] = uint8_t((sum + count / 2) / count);
        }
    }
    return reduced;
}

// Bilinear sample in pixel units; outside the plane there is no paint.
double SampleTip(const GreyPlane& tip, double x, double y) {
    const double fx = std::floor(x), fy = std::floor(y);
    const double wx = x - fx, wy = y - fy;
    auto at = [&](double px, double py) -> double {
        if (px < 0 || py < 0 || px >= tip.width || py >= tip.height) return 0;
        return tip.values[size_t(py) * size_t(tip.width) + size_t(px)];
    };
    const double top = at(fx, fy) * (1 - wx) + at(fx + 1, fy) * wx;
    const double bottom = at(fx, fy + 1) * (1 - wx) + at(fx + 1, fy + 1) * wx;
    return (top * (1 - wy) + bottom * wy) / 255.0;
}

struct Dab {
    double x, y;
    double diameter;      // canvas pixels, the longer side
    double cosine, sine;  // turn, counter-clockwise on screen
    double alpha;
};

struct Brush {
    const GreyPlane* tip = nullptr;  // reduced
    const GreyPlane* texture = nullptr;
    double hardness = 1;
    double roundness = 1;
    double texture_strength = 0;
    double texture_step = 1;  // texture pixels per canvas pixel
};

// How much of the stroke's paint the texture lets through at a canvas
// pixel: the texture lies on the paper, tiled, and takes away paint where
// it is dark, as much as its strength says.  It acts on the whole stroke,
// not dab by dab, so that overlapping dabs do not wash it out.
double Grain(const Brush& brush, size_t x, size_t y) {
    const GreyPlane& texture = *brush.texture;
    const double tx = std::floor((double(x) + 0.5) * brush.texture_step);
    const double ty = std::floor((double(y) + 0.5) * brush.texture_step);
    const size_t column = size_t(std::fmod(tx, double(texture.width)));
    const size_t row = size_t(std::fmod(ty, double(texture.height)));
    return 1 - brush.texture_strength * (1 - texture.values[row * size_t(texture.width) + column] / 255.0);
}

void Stamp(const Dab& dab, const Brush& brush, std::vector<double>& canvas) {
    double alpha = dab.alpha;
    double half_u = dab.diameter / 2, half_v = dab.diameter / 2 * brush.roundness;
    if (brush.tip != nullptr) {
        const double side = std::max(brush.tip->width, brush.tip->height);
        half_u *= brush.tip->width / side;
        half_v *= brush.tip->height / side;
    }
    for (double* half : {&half_u, &half_v}) {
        if (*half < kThinnestHalfAxis) alpha *= *half / kThinnestHalfAxis, *half = kThinnestHalfAxis;
    }
    if (alpha <= 0) return;
    const double reach = std::max(half_u, half_v) + 1;
    const double left = std::max(0.0, std::floor(dab.x - reach)), right = std::min(double(kSketchWidth), dab.x + reach);
    const double top = std::max(0.0, std::floor(dab.y - reach)),
                 bottom = std::min(double(kSketchHeight), dab.y + reach);
    for (double py = top; py < bottom; ++py) {
        for (double px = left; px < right; ++px) {
            const double dx = px + 0.5 - dab.x, dy = py + 0.5 - dab.y;
            const double u = (dab.cosine * dx - dab.sine * dy) / half_u;
            const double v = (dab.sine * dx + dab.cosine * dy) / half_v;
            double paint;
            if (brush.tip != nullptr) {
                paint =
                    SampleTip(*brush.tip, (u + 1) / 2 * brush.tip->width - 0.5, (v + 1) / 2 * brush.tip->height - 0.5);
            } else {
                const double squared = u * u + v * v;
                if (squared >= 1) continue;
                const double distance = std::sqrt(squared);
                paint = distance <= brush.hardness ? 1 : (1 - distance) / (1 - brush.hardness);
            }
            const double a = alpha * paint;
            if (a <= 0) continue;
            double& cell = canvas[size_t(py) * kSketchWidth + size_t(px)];
            cell += std::min(a, 1.0) * (1 - cell);
        }
    }
}

}  // namespace

double SketchSine(double radians) {
    // Into [-pi, pi], then [-pi/2, pi/2] by symmetry, then a series whose
    // first left-out term there is below 1e-9.
    double x = radians - 2 * kPi * std::floor(radians / (2 * kPi) + 0.5);
    if (x > kPi / 2) x = kPi - x;
    if (x < -kPi / 2) x = -kPi - x;
    const double x2 = x * x;
    double term = x, sum = x;
    for (int n = 1; n <= 7; ++n) {
        term *= -x2 / double((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

StrokePoint StrokeAt(double t) {
    t = std::clamp(t, 0.0, 1.0);
    StrokePoint point;
    point.x = kStrokeLeft + (kStrokeRight - kStrokeLeft) * t;
    point.y = kStrokeMiddle - kStrokeSwing * SketchSine(2 * kPi * t);
    point.pressure = 1 - std::abs(2 * t - 1);
    const double along_x = kStrokeRight - kStrokeLeft;
    const double along_y = -kStrokeSwing * 2 * kPi * SketchSine(2 * kPi * t + kPi / 2);
    const double length = std::sqrt(along_x * along_x + along_y * along_y);
    point.direction_x = along_x / length;
    point.direction_y = along_y / length;
    return point;
}

Sketch RenderSketch(const VelmoBrushParams& p, const GreyPlane* tip, const GreyPlane* texture) {
    Sketch sketch;
    std::vector<std::string>& stand_ins = sketch.stand_ins;
    if (tip != nullptr && (tip->width < 1 || tip->height < 1)) tip = nullptr;
    if (texture != nullptr && (texture->width < 1 || texture->height < 1)) texture = nullptr;

    const double size = FieldOr(p.size, 0, 1e30, kStandInSize, "size", stand_ins);
    Brush brush;
    if (tip == nullptr) brush.hardness = FieldOr(p.hardness, 0, 1, 1, "hardness", stand_ins);
    const double opacity = FieldOr(p.opacity, 0, 1, 1, "opacity", stand_ins);
    const double flow = FieldOr(p.flow, 0, 1, 1, "flow", stand_ins);
    const double spacing = FieldOr(p.spacing, 0, 1e30, kStandInSpacing, "spacing", stand_ins);
    const double scatter = FieldOr(p.scatter, 0, kLargestScatter, 0, "scatter", stand_ins);
    const double size_jitter = FieldOr(p.size_jitter, 0, 1, 0, "size_jitter", stand_ins);
    const double angle_jitter = FieldOr(p.angle_jitter, 0, 1, 0, "angle_jitter", stand_ins);
    brush.roundness = FieldOr(p.roundness, 0, 1, 1, "roundness", stand_ins);
    double angle = 0;
    if (p.angle == -1.0f || !std::isfinite(p.angle)) {
        stand_ins.push_back("angle 0");
    } else {
        angle = std::fmod(double(p.angle), 360.0);
    }
    if (texture != nullptr) {
        brush.texture_strength = FieldOr(p.texture_strength, 0, 1, 1, "texture_strength", stand_ins);
        const double texture_scale = FieldOr(p.texture_scale, 1e-3, 1e3, 1, "texture_scale", stand_ins);
        brush.texture = texture;
        brush.texture_step = 1 / texture_scale;
    }

    const double highest_factor = CurveHighest(p.size_curve, p.size_curve_count);
    const double largest = size * highest_factor;
    sketch.scale = largest > kSketchLargestDab ? kSketchLargestDab / largest : 1;
    // Grain keeps its size relative to the brush however the brush is
    // scaled onto the canvas.
    brush.texture_step /= sketch.scale;
    GreyPlane reduced;
    if (tip != nullptr) {
        reduced = ReducedTip(*tip);
        brush.tip = &reduced;
    }

    std::vector<double> canvas(size_t(kSketchWidth) * kSketchHeight, 0.0);
    Random random;
    const double turn = angle * kPi / 180;
    // Places one dab at t and returns the distance to the next one.
    auto place = [&](double t) {
        const StrokePoint point = StrokeAt(t);
        const double size_roll = random.Next(), angle_roll = random.Next(), scatter_roll = random.Next();
        const double factor = CurveAt(p.size_curve, p.size_curve_count, point.pressure);
        const double diameter = size * sketch.scale * factor * (1 - size_jitter * size_roll);
        double dab_turn = turn + (2 * angle_roll - 1) * kPi * angle_jitter;
        double cosine = SketchSine(dab_turn + kPi / 2), sine = SketchSine(dab_turn);
        if (p.follow_stroke == 1) {
            // The stroke's own heading, counter-clockwise on screen (y grows downwards).
            const double heading_cos = point.direction_x, heading_sin = -point.direction_y;
            const double c = cosine * heading_cos - sine * heading_sin;
            sine = sine * heading_cos + cosine * heading_sin;
            cosine = c;
        }
        // The record's scatter counts in the dab's radii.
        const double throw_off = (2 * scatter_roll - 1) * scatter * diameter / 2;
        Dab dab;
        dab.x = point.x - point.direction_y * throw_off;
        dab.y = point.y + point.direction_x * throw_off;
        dab.diameter = diameter;
        dab.cosine = cosine, dab.sine = sine;
        dab.alpha = flow * std::min(1.0, CurveAt(p.opacity_curve, p.opacity_curve_count, point.pressure));
        Stamp(dab, brush, canvas);
        ++sketch.dab_count;
        return std::max(spacing * diameter, kShortestStep);
    };

    double step = place(0);
    double travelled = 0;  // since the last dab
    StrokePoint previous = StrokeAt(0);
    for (int piece = 1; piece <= kStrokePieces && sketch.dab_count < kMostDabs; ++piece) {
        const double t0 = double(piece - 1) / kStrokePieces, t1 = double(piece) / kStrokePieces;
        const StrokePoint next = StrokeAt(t1);
        const double dx = next.x - previous.x, dy = next.y - previous.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        double used = 0;
        while (travelled + (length - used) >= step && sketch.dab_count < kMostDabs) {
            used += step - travelled;
            travelled = 0;
            step = place(t0 + (t1 - t0) * used / length);
        }
        travelled += length - used;
        previous = next;
    }

    sketch.ink.width = kSketchWidth;
    sketch.ink.height = kSketchHeight;
    sketch.ink.values.resize(canvas.size());
    for (size_t i = 0; i < canvas.size(); ++i) {
        const double grain = brush.texture != nullptr ? Grain(brush, i % kSketchWidth, i / kSketchWidth) : 1;
        sketch.ink.values[i] = uint8_t(std::lround(std::clamp(canvas[i] * opacity * grain, 0.0, 1.0) * 255));
    }
    return sketch;
}
