#include "paintop_import/mypaint/mypaint_brush.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "common/import_limits.h"
#include "common/paths.h"

namespace velmo {

namespace {

// "<what> more than <limit> <unit>": a refusal that states its limit.
std::string MoreThan(std::string_view what, uint64_t limit, std::string_view unit) {
    return std::string(what) + " more than " + DecimalText(int64_t(limit)) + " " + std::string(unit);
}

constexpr std::string_view kNotMyPaint = "not a MyPaint brush: ";

constexpr std::string_view kInputNames[kMyPaintInputCount] = {
    "pressure",          "speed1",         "speed2",    "random",          "stroke",          "direction",
    "tilt_declination",  "tilt_ascension", "custom",    "direction_angle", "attack_angle",    "tilt_declinationx",
    "tilt_declinationy", "gridmap_x",      "gridmap_y", "viewzoom",        "barrel_rotation", "brush_radius",
};

struct SettingEntry {
    std::string_view name;
    double default_value;
};

// libmypaint's settings table: each name and the value it takes when a file
// leaves it out.  The pigment mode is the exception: brushes written before
// it existed (most of them) leave it out and mix colours as light does, so
// an absent mode reads as 0, as MyPaint reads those brushes, rather than
// the library's 1.
constexpr SettingEntry kSettings[kMyPaintSettingCount] = {
    {"opaque", 1.0},
    {"opaque_multiply", 0.0},
    {"opaque_linearize", 0.9},
    {"radius_logarithmic", 2.0},
    {"hardness", 0.8},
    {"anti_aliasing", 1.0},
    {"dabs_per_basic_radius", 0.0},
    {"dabs_per_actual_radius", 2.0},
    {"dabs_per_second", 0.0},
    {"gridmap_scale", 0.0},
    {"gridmap_scale_x", 1.0},
    {"gridmap_scale_y", 1.0},
    {"radius_by_random", 0.0},
    {"speed1_slowness", 0.04},
    {"speed2_slowness", 0.8},
    {"speed1_gamma", 4.0},
    {"speed2_gamma", 4.0},
    {"offset_by_random", 0.0},
    {"offset_y", 0.0},
    {"offset_x", 0.0},
    {"offset_angle", 0.0},
    {"offset_angle_asc", 0.0},
    {"offset_angle_view", 0.0},
    {"offset_angle_2", 0.0},
    {"offset_angle_2_asc", 0.0},
    {"offset_angle_2_view", 0.0},
    {"offset_angle_adj", 0.0},
    {"offset_multiplier", 0.0},
    {"offset_by_speed", 0.0},
    {"offset_by_speed_slowness", 1.0},
    {"slow_tracking", 0.0},
    {"slow_tracking_per_dab", 0.0},
    {"tracking_noise", 0.0},
    {"color_h", 0.0},
    {"color_s", 0.0},
    {"color_v", 0.0},
    {"restore_color", 0.0},
    {"change_color_h", 0.0},
    {"change_color_l", 0.0},
    {"change_color_hsl_s", 0.0},
    {"change_color_v", 0.0},
    {"change_color_hsv_s", 0.0},
    {"smudge", 0.0},
    {"smudge_length", 0.5},
    {"smudge_radius_log", 0.0},
    {"smudge_length_log", 0.0},
    {"smudge_bucket", 0.0},
    {"smudge_transparency", 0.0},
    {"eraser", 0.0},
    {"stroke_threshold", 0.0},
    {"stroke_duration_logarithmic", 4.0},
    {"stroke_holdtime", 0.0},
    {"custom_input", 0.0},
    {"custom_input_slowness", 0.0},
    {"elliptical_dab_ratio", 1.0},
    {"elliptical_dab_angle", 90.0},
    {"direction_filter", 2.0},
    {"lock_alpha", 0.0},
    {"colorize", 0.0},
    {"posterize", 0.0},
    {"posterize_num", 0.05},
    {"snap_to_pixel", 0.0},
    {"pressure_gain_log", 0.0},
    {"paint_mode", 0.0},
};

// Index of a name in a table, or -1.
template <size_t N, class Entry, class NameOf>
int32_t IndexOf(const Entry (&table)[N], std::string_view name, NameOf name_of) {
    for (size_t i = 0; i < N; ++i) {
        if (name_of(table[i]) == name) return int32_t(i);
    }
    return -1;
}

int32_t SettingIndex(std::string_view name) {
    return IndexOf(kSettings, name, [](const SettingEntry& entry) { return entry.name; });
}
int32_t InputIndex(std::string_view name) {
    return IndexOf(kInputNames, name, [](std::string_view entry) { return entry; });
}

// Sets one setting to MyPaint's default: with `given`, as the file begins
// to give it (its curves are then only those the file gives).
void ResetSetting(MyPaintBrush& brush, size_t index, bool given) {
    brush.settings[index].base = kSettings[index].default_value;
    for (auto& curve : brush.settings[index].inputs) curve.clear();
    // Without the setting, MyPaint's brushes stop painting at zero
    // pressure through this one curve.
    if (!given && index == size_t(MyPaintSetting::OpaqueMultiply)) {
        brush.settings[index].inputs[size_t(MyPaintInput::Pressure)] = {{0, 0}, {1, 1}};
    }
}

// ---- version 3: JSON ----------------------------------------------------

// What a JSON value means where it stands.
enum class Slot : uint8_t {
    Document,    // the whole text: an object
    Top,         // the document object
    Version,     // "version": a number
    Settings,    // "settings": an object of settings
    Setting,     // one known setting: an object
    BaseValue,   // its "base_value": a number
    Inputs,      // its "inputs": an object of curves
    Curve,       // one known input's curve: an array of points
    Point,       // one point: an array of two numbers
    Coordinate,  // one number of a point
    Ignored,     // anything else, taken apart only to find its end
};

// Takes the events of nlohmann-json's SAX parser, keeps the known settings
// and stops at the first thing that is not a brush.  No document is built.
class MyPaintSax {
public:
    explicit MyPaintSax(MyPaintBrush& brush) : brush_(brush) {}

    bool null() { return Scalar(); }
    bool boolean(bool) { return Scalar(); }
    bool string(std::string&) { return Scalar(); }
    bool binary(nlohmann::json::binary_t&) { return Scalar(); }
    bool number_integer(int64_t value) { return Number(double(value)); }
    bool number_unsigned(uint64_t value) { return Number(double(value)); }
    bool number_float(double value, const std::string&) { return Number(value); }

    bool start_object(size_t) {
        const Slot slot = ValueSlot();
        switch (slot) {
            case Slot::Document:
                return Open(Slot::Top);
            case Slot::Settings:
                settings_seen_ = true;
                return Open(Slot::Settings);
            case Slot::Setting:
                ResetSetting(brush_, setting_, true);
                return Open(Slot::Setting);
            case Slot::Inputs:
                inputs_in_setting_ = 0;
                return Open(Slot::Inputs);
            case Slot::Ignored:
                return Open(Slot::Ignored);
            default:
                return Fail(Misplaced(slot));
        }
    }
    bool start_array(size_t) {
        const Slot slot = ValueSlot();
        switch (slot) {
            case Slot::Curve:
                curve_.clear();
                return Open(Slot::Curve);
            case Slot::Point:
                coordinates_ = 0;
                return Open(Slot::Point);
            case Slot::Ignored:
                return Open(Slot::Ignored);
            default:
                return Fail(Misplaced(slot));
        }
    }
    bool end_object() {
        stack_.pop_back();
        return true;
    }
    bool end_array() {
        const Slot closed = stack_.back();
        stack_.pop_back();
        if (closed == Slot::Point) {
            if (coordinates_ != 2) return Fail("a curve point is not two numbers");
            if (curve_.size() >= kMaxMyPaintCurvePoints)
                return Fail(MoreThan("a curve has", kMaxMyPaintCurvePoints, "points"));
            curve_.push_back(point_);
        } else if (closed == Slot::Curve && curve_.size() >= 2) {
            brush_.settings[setting_].inputs[input_] = curve_;
        }
        return true;
    }

    bool key(std::string& name) {
        switch (stack_.back()) {
            case Slot::Top:
                next_ = name == "version" ? Slot::Version : name == "settings" ? Slot::Settings : Slot::Ignored;
                return true;
            case Slot::Settings: {
                if (++settings_count_ > kMaxMyPaintSettings)
                    return Fail(MoreThan("there are", kMaxMyPaintSettings, "settings"));
                const int32_t index = SettingIndex(name);
                next_ = index < 0 ? Slot::Ignored : Slot::Setting;
                if (index >= 0) setting_ = size_t(index);
                return true;
            }
            case Slot::Setting:
                next_ = name == "base_value" ? Slot::BaseValue : name == "inputs" ? Slot::Inputs : Slot::Ignored;
                return true;
            case Slot::Inputs: {
                if (++inputs_in_setting_ > kMaxMyPaintInputs)
                    return Fail(MoreThan("a setting has", kMaxMyPaintInputs, "inputs"));
                const int32_t index = InputIndex(name);
                next_ = index < 0 ? Slot::Ignored : Slot::Curve;
                if (index >= 0) input_ = size_t(index);
                return true;
            }
            default:
                next_ = Slot::Ignored;
                return true;
        }
    }

    bool parse_error(size_t position, const std::string&, const nlohmann::detail::exception&) {
        if (problem_.empty()) problem_ = "the JSON breaks off or is damaged at byte " + DecimalText(int64_t(position));
        return false;
    }

    const std::string& problem() const { return problem_; }
    bool version_seen() const { return version_seen_; }
    double version() const { return version_; }
    bool settings_seen() const { return settings_seen_; }

private:
    // The meaning of the value that starts now.
    Slot ValueSlot() const {
        if (stack_.empty()) return Slot::Document;
        switch (stack_.back()) {
            case Slot::Curve:
                return Slot::Point;
            case Slot::Point:
                return Slot::Coordinate;
            case Slot::Ignored:
                return Slot::Ignored;
            default:
                return next_;  // an object's member, named by its key
        }
    }

    bool Open(Slot slot) {
        if (stack_.size() >= kMaxMyPaintNesting)
            return Fail(MoreThan("the JSON is nested", kMaxMyPaintNesting, "deep"));
        stack_.push_back(slot);
        return true;
    }

    bool Number(double value) {
        const Slot slot = ValueSlot();
        if (slot == Slot::Ignored) return true;
        if (!std::isfinite(value)) return Fail("a number is out of range");
        switch (slot) {
            case Slot::Version:
                version_seen_ = true;
                version_ = value;
                return true;
            case Slot::BaseValue:
                brush_.settings[setting_].base = value;
                return true;
            case Slot::Coordinate:
                if (coordinates_ == 0) point_.x = value;
                if (coordinates_ == 1) point_.y = value;
                ++coordinates_;
                return true;
            default:
                return Fail(Misplaced(slot));
        }
    }

    bool Scalar() {
        const Slot slot = ValueSlot();
        return slot == Slot::Ignored || Fail(Misplaced(slot));
    }

    static std::string_view Misplaced(Slot slot) {
        switch (slot) {
            case Slot::Document:
                return "the JSON is not an object";
            case Slot::Version:
                return "the version is not a number";
            case Slot::Settings:
                return "the settings are not an object";
            case Slot::Setting:
                return "a setting is not an object";
            case Slot::BaseValue:
                return "a base value is not a number";
            case Slot::Inputs:
                return "a setting's inputs are not an object";
            case Slot::Curve:
                return "a curve is not a list of points";
            case Slot::Point:
            case Slot::Coordinate:
                return "a curve point is not two numbers";
            default:
                return "the JSON is not a brush";
        }
    }

    bool Fail(std::string_view problem) {
        if (problem_.empty()) problem_ = std::string(problem);
        return false;
    }

    MyPaintBrush& brush_;
    std::vector<Slot> stack_;
    Slot next_ = Slot::Ignored;
    size_t setting_ = 0;
    size_t input_ = 0;
    uint32_t settings_count_ = 0;
    uint32_t inputs_in_setting_ = 0;
    std::vector<MyPaintPoint> curve_;
    MyPaintPoint point_;
    uint32_t coordinates_ = 0;
    bool version_seen_ = false;
    double version_ = 0;
    bool settings_seen_ = false;
    std::string problem_;
};

// "MyPaint brush version <n> is not supported", or false when the number
// is no whole number worth printing.
bool VersionMessage(double version, std::string& message) {
    if (!(version == std::floor(version) && std::fabs(version) < 1e15)) return false;
    message = "MyPaint brush version " + DecimalText(int64_t(version)) + " is not supported";
    return true;
}

bool ReadJsonBrush(std::string_view text, MyPaintBrush& brush, std::string& message) {
    MyPaintSax sax(brush);
    bool parsed = false;
    try {
        parsed = nlohmann::json::sax_parse(text.begin(), text.end(), &sax);
    } catch (const nlohmann::json::exception&) {
        parsed = false;
    }
    // A version other than 3 explains a text that is otherwise no brush.
    if (sax.version_seen() && sax.version() != 3 && VersionMessage(sax.version(), message)) return false;
    if (!parsed) {
        message = std::string(kNotMyPaint) + (sax.problem().empty() ? "the JSON does not parse" : sax.problem());
        return false;
    }
    if (!sax.version_seen()) {
        message = std::string(kNotMyPaint) + "the JSON has no version";
        return false;
    }
    if (sax.version() != 3) {
        message = std::string(kNotMyPaint) + "the version is not a whole number";
        return false;
    }
    if (!sax.settings_seen()) {
        message = std::string(kNotMyPaint) + "the JSON has no settings";
        return false;
    }
    return true;
}

// ---- version 2: one line per setting ------------------------------------

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Splits off the first word of `text` (up to a blank), leaving the rest.
std::string_view TakeWord(std::string_view& text) {
    text = Trim(text);
    size_t end = 0;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    const std::string_view word = text.substr(0, end);
    text = Trim(text.substr(end));
    return word;
}

// A whole text that is one finite decimal number, in any locale.
bool ParseNumber(std::string_view text, double& value) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// "(x y), (x y), ..." into `curve`.
bool ParseTextCurve(std::string_view text, std::vector<MyPaintPoint>& curve, std::string_view& problem) {
    curve.clear();
    text = Trim(text);
    while (!text.empty()) {
        if (text.front() != '(') {
            problem = "a curve point is not \"(x y)\"";
            return false;
        }
        const size_t close = text.find(')');
        if (close == std::string_view::npos) {
            problem = "a curve point is not closed";
            return false;
        }
        std::string_view inside = text.substr(1, close - 1);
        const std::string_view x = TakeWord(inside);
        MyPaintPoint point;
        if (!ParseNumber(x, point.x) || !ParseNumber(inside, point.y)) {
            problem = "a curve point is not two numbers";
            return false;
        }
        if (curve.size() >= kMaxMyPaintCurvePoints) {
            problem = "a curve has more than 256 points";
            return false;
        }
        curve.push_back(point);
        text = Trim(text.substr(close + 1));
        if (!text.empty() && text.front() == ',') text = Trim(text.substr(1));
    }
    return true;
}

// One "NAME BASE | INPUT (x y), ... | ..." line of a known setting.
bool ParseSettingLine(std::string_view line, size_t index, MyPaintBrush& brush, std::string_view& problem) {
    ResetSetting(brush, index, true);
    size_t bar = line.find('|');
    if (!ParseNumber(line.substr(0, bar), brush.settings[index].base)) {
        problem = "a setting's base value is not a number";
        return false;
    }
    uint32_t inputs = 0;
    std::vector<MyPaintPoint> curve;
    while (bar != std::string_view::npos) {
        line.remove_prefix(bar + 1);
        bar = line.find('|');
        std::string_view part = line.substr(0, bar);
        const std::string_view input_name = TakeWord(part);
        if (++inputs > kMaxMyPaintInputs) {
            problem = "a setting has more than 64 inputs";
            return false;
        }
        if (!ParseTextCurve(part, curve, problem)) return false;
        const int32_t input = InputIndex(input_name);
        if (input >= 0 && curve.size() >= 2) brush.settings[index].inputs[size_t(input)] = curve;
    }
    return true;
}

bool ReadTextBrush(std::string_view text, MyPaintBrush& brush, std::string& message) {
    auto fail = [&](std::string_view problem) {
        message = std::string(kNotMyPaint) + std::string(problem);
        return false;
    };
    bool version_read = false;
    uint32_t setting_lines = 0;
    size_t position = 0;
    while (position < text.size()) {
        size_t end = text.find('\n', position);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = Trim(text.substr(position, end - position));
        position = end + 1;
        if (line.empty() || line.front() == '#') continue;
        std::string_view rest = line;
        const std::string_view name = TakeWord(rest);
        if (!version_read) {
            if (name != "version") return fail("the text has no version line");
            double version = 0;
            if (!ParseNumber(rest, version)) return fail("the version is not a number");
            if (version != 2) {
                if (!VersionMessage(version, message)) return fail("the version is not a whole number");
                return false;
            }
            version_read = true;
            continue;
        }
        if (++setting_lines > kMaxMyPaintSettings) return fail(MoreThan("there are", kMaxMyPaintSettings, "settings"));
        const int32_t index = SettingIndex(name);
        if (index < 0) continue;  // other settings, and the name, group and comment lines
        std::string_view problem;
        if (!ParseSettingLine(rest, size_t(index), brush, problem)) return fail(problem);
    }
    if (!version_read) return fail("the text has no version line");
    return true;
}

}  // namespace

std::string_view MyPaintInputName(MyPaintInput input) { return kInputNames[size_t(input)]; }
std::string_view MyPaintSettingName(MyPaintSetting setting) { return kSettings[size_t(setting)].name; }

bool MyPaintSettingValue::HasInputs() const {
    return std::any_of(inputs.begin(), inputs.end(), [](const auto& curve) { return !curve.empty(); });
}

MyPaintBrush::MyPaintBrush() {
    for (size_t i = 0; i < kMyPaintSettingCount; ++i) ResetSetting(*this, i, false);
}

bool ReadMyPaintBrush(std::span<const uint8_t> bytes, MyPaintBrush& brush, std::string& message) {
    if (bytes.size() > kMaxMyPaintBrushBytes) {
        message = std::string(kNotMyPaint) + "the file is over " + DecimalText(kMaxMyPaintBrushBytes >> 20) + " MiB";
        return false;
    }
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a UTF-8 byte order mark
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && (text[first] == '{' || text[first] == '['))
        return ReadJsonBrush(text, brush, message);
    if (text.starts_with("#")) return ReadTextBrush(text, brush, message);
    message = std::string(kNotMyPaint) + "the text is neither JSON nor MyPaint's version 2 text";
    return false;
}

}  // namespace velmo
