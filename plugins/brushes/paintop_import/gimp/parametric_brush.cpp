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

bool ReadParametricBrush(std::span<const uint8_t> bytes, ParametricBrush& brush, std::string_view& problem) {
    if (bytes.size() > kMaxParametricBrushBytes) {
        problem = "the file is over 4 KiB";
        return false;
    }
    LineReader lines(bytes);
    std::string_view line;
    // Takes the next line, or names the missing one.
    auto next = [&](std::string_view missing) {
        if (lines.Next(line)) return true;
        problem = missing;
        return false;
    };

    if (!lines.Next(line) || line != "GIMP-VBR") {
        problem = "the first line is not GIMP-VBR";
        return false;
    }
    if (!next("the version line is missing")) return false;
    if (line != "1.0" && line != "1.5") {
        problem = "the version is not 1.0 or 1.5";
        return false;
    }
    const bool with_shape = line == "1.5";
    if (!next("the name line is missing")) return false;
    brush.name.assign(line);
    if (with_shape) {
        if (!next("the shape line is missing")) return false;
        if (line == "circle") {
            brush.shape = ParametricShape::Circle;
        } else if (line == "square") {
            brush.shape = ParametricShape::Square;
        } else if (line == "diamond") {
            brush.shape = ParametricShape::Diamond;
        } else {
            problem = "the shape is not circle, square or diamond";
            return false;
        }
    }
    if (!next("the spacing line is missing")) return false;
    brush.spacing = ReadDecimalPrefix(line);
    if (!next("the radius line is missing")) return false;
    brush.radius = ReadDecimalPrefix(line);
    if (!(brush.radius >= 0 && brush.radius <= kMaxRadius)) {  // NaN is outside too
        problem = "the radius is outside 0 to 32767";
        return false;
    }
    if (with_shape) {
        if (!next("the spikes line is missing")) return false;
        brush.spikes = int32_t(ReadIntegerPrefix(line, kMinSpikes - 1, kMaxSpikes + 1));
        if (brush.spikes < kMinSpikes || brush.spikes > kMaxSpikes) {
            problem = "the spike count is outside 2 to 20";
            return false;
        }
    }
    if (!next("the hardness line is missing")) return false;
    brush.hardness = ReadDecimalPrefix(line);
    if (!next("the aspect ratio line is missing")) return false;
    brush.aspect_ratio = ReadDecimalPrefix(line);
    if (!next("the angle line is missing")) return false;
    brush.angle = ReadDecimalPrefix(line);
    return true;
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
