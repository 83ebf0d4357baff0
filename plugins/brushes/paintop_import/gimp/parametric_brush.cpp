#include "paintop_import/gimp/parametric_brush.h"

#include <algorithm>
#include <cmath>

#include "common/import_limits.h"
#include "common/number_text.h"
#include "common/paths.h"

namespace velmo {

namespace {

constexpr double kMaxRadius = 32767;
constexpr int32_t kMinSpikes = 2;
constexpr int32_t kMaxSpikes = 20;
constexpr double kMinAspectRatio = 1;
constexpr double kMaxAspectRatio = 20;

// Hands out the file's lines in turn, each without its LF or CRLF.  A last
// line needs no LF; nothing after the last LF is no line.
class LineReader {
public:
    explicit LineReader(std::span<const uint8_t> bytes)
        : text_(reinterpret_cast<const char*>(bytes.data()), bytes.size()) {}

    bool Next(std::string_view& line) {
        if (position_ >= text_.size()) return false;
        size_t end = text_.find('\n', position_);
        if (end == std::string_view::npos) end = text_.size();
        line = text_.substr(position_, end - position_);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        position_ = end + 1;
        return true;
    }

private:
    std::string_view text_;
    size_t position_ = 0;
};

}  // namespace

ReadResult ReadParametricBrush(std::span<const uint8_t> bytes, ParametricBrush& brush) {
    auto refuse = [](std::string_view problem) {
        return FormatError("not a GIMP parametric brush: " + std::string(problem));
    };
    if (bytes.size() > kMaxParametricBrushBytes)
        return refuse("the file is over " + DecimalText(int64_t(kMaxParametricBrushBytes >> 10)) + " KiB");
    LineReader lines(bytes);
    std::string_view line;
    // Takes the next line; false when there is none.
    auto next = [&] { return lines.Next(line); };
    auto missing = [&](std::string_view what) { return refuse("the " + std::string(what) + " line is missing"); };

    if (!next() || line != "GIMP-VBR") return refuse("the first line is not GIMP-VBR");
    if (!next()) return missing("version");
    if (line != "1.0" && line != "1.5") return refuse("the version is not 1.0 or 1.5");
    const bool with_shape = line == "1.5";
    if (!next()) return missing("name");
    brush.name.assign(line);
    if (with_shape) {
        if (!next()) return missing("shape");
        if (line == "circle") {
            brush.shape = ParametricShape::Circle;
        } else if (line == "square") {
            brush.shape = ParametricShape::Square;
        } else if (line == "diamond") {
            brush.shape = ParametricShape::Diamond;
        } else {
            return refuse("the shape is not circle, square or diamond");
        }
    }
    if (!next()) return missing("spacing");
    brush.spacing = ReadDecimalPrefix(line);
    if (!next()) return missing("radius");
    brush.radius = ReadDecimalPrefix(line);
    if (!(brush.radius >= 0 && brush.radius <= kMaxRadius))  // NaN is outside too
        return refuse("the radius is outside 0 to " + DecimalText(int64_t(kMaxRadius)));
    if (with_shape) {
        if (!next()) return missing("spikes");
        brush.spikes = int32_t(ReadIntegerPrefix(line, kMinSpikes - 1, kMaxSpikes + 1));
        if (brush.spikes < kMinSpikes || brush.spikes > kMaxSpikes)
            return refuse("the spike count is outside " + DecimalText(kMinSpikes) + " to " + DecimalText(kMaxSpikes));
    }
    if (!next()) return missing("hardness");
    brush.hardness = ReadDecimalPrefix(line);
    if (!next()) return missing("aspect ratio");
    brush.aspect_ratio = ReadDecimalPrefix(line);
    if (!next()) return missing("angle");
    brush.angle = ReadDecimalPrefix(line);
    return ReadSucceeded();
}

void MapParametricBrush(const ParametricBrush& source, std::string_view path, ImportedBrush& brush) {
    VelmoBrushParams& params = brush.params;
    ResetBrushParams(params);
    StoreName(params, source.name.empty() ? FileStemOf(path) : source.name);
    params.kind = VELMO_KIND_BRUSH;
    params.size = float(2 * source.radius);
    // A value that is not a finite number leaves Velmo's default, as a
    // preset's settings do.
    auto finite = [](double value, float& field) {
        if (std::isfinite(float(value))) field = float(value);
    };
    finite(source.spacing / 100, params.spacing);
    finite(source.hardness, params.hardness);
    // The format keeps the ratio within 1 to 20.  Outside it the ratio is
    // held there, so that a line that is no number (read as 0) gives a round
    // tip rather than an endless one, and a huge ratio no tip of width 0.
    if (std::isfinite(source.aspect_ratio)) {
        params.roundness = float(1 / std::clamp(source.aspect_ratio, kMinAspectRatio, kMaxAspectRatio));
    }
    finite(source.angle, params.angle);

    if (source.shape == ParametricShape::Square) AddNote(params, "square parametric tip drawn round");
    if (source.shape == ParametricShape::Diamond) AddNote(params, "diamond parametric tip drawn round");
    if (source.spikes > 2) AddNote(params, DecimalText(source.spikes) + "-spiked parametric tip drawn round");
}

}  // namespace velmo
