#include "paintop_import/mypaint/mypaint_brush.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "common/import_limits.h"
#include "common/paths.h"
#include "common/read_result.h"

namespace velmo {

namespace {

// "<what> more than <limit> <unit>": a refusal that states its limit.
std::string MoreThan(std::string_view what, uint64_t limit, std::string_view unit) {
    return std::string(what) + " more than " + DecimalText(int64_t(limit)) + " " + std::string(unit);
}

constexpr std::string_view kNotMyPaint = "not a MyPaint brush: ";

constexpr std::string_view kInputNames[kMyPaintInputCount] = {
#define VELMO_MYPAINT_INPUT_NAME(code, name) name,
    VELMO_MYPAINT_INPUTS(VELMO_MYPAINT_INPUT_NAME)
#undef VELMO_MYPAINT_INPUT_NAME
};

struct SettingEntry {
    std::string_view name;
    double default_value;
};

constexpr SettingEntry kSettings[kMyPaintSettingCount] = {
#define VELMO_MYPAINT_SETTING_ENTRY(code, name, default_value) {name, default_value},
    VELMO_MYPAINT_SETTINGS(VELMO_MYPAINT_SETTING_ENTRY)
#undef VELMO_MYPAINT_SETTING_ENTRY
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
    // Looked up by hashing: every key of a brush's settings is a lookup.
    static const std::unordered_map<std::string_view, int32_t> kByName = [] {
        std::unordered_map<std::string_view, int32_t> by_name;
        for (size_t i = 0; i < kMyPaintSettingCount; ++i) by_name.emplace(kSettings[i].name, int32_t(i));
        return by_name;
    }();
    const auto found = kByName.find(name);
    return found == kByName.end() ? -1 : found->second;
}
int32_t InputIndex(std::string_view name) {
    return IndexOf(kInputNames, name, [](std::string_view entry) { return entry; });
}

// Sets one setting to MyPaint's default: with `given`, as the file begins
// to give it (its curves are then only those the file gives).
void ResetSetting(MyPaintBrush& brush, size_t index, bool given) {
    brush.settings[index].base = kSettings[index].default_value;
    brush.settings[index].inputs.clear();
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

ReadResult NotMyPaint(std::string_view problem) { return FormatError(std::string(kNotMyPaint) + std::string(problem)); }

// A version that is a whole number worth printing.
bool IsWholeVersion(double version) { return version == std::floor(version) && std::fabs(version) < 1e15; }

// "MyPaint brush version <n> is not supported" for a whole number, else
// "not a MyPaint brush: the version is not a whole number".
ReadResult VersionRefusal(double version) {
    if (!IsWholeVersion(version)) return NotMyPaint("the version is not a whole number");
    return FormatError("MyPaint brush version " + DecimalText(int64_t(version)) + " is not supported");
}

ReadResult ReadJsonBrush(std::string_view text, MyPaintBrush& brush) {
    MyPaintSax sax(brush);
    bool parsed = false;
    try {
        parsed = nlohmann::json::sax_parse(text.begin(), text.end(), &sax);
    } catch (const nlohmann::json::exception&) {
        parsed = false;
    }
    // A whole version other than 3 explains a text that is otherwise no
    // brush; one that is no whole number is told only of a text that parses.
    const bool other_version = sax.version_seen() && sax.version() != 3;
    if (other_version && (parsed || IsWholeVersion(sax.version()))) return VersionRefusal(sax.version());
    if (!parsed) return NotMyPaint(sax.problem().empty() ? "the JSON does not parse" : sax.problem());
    if (!sax.version_seen()) return NotMyPaint("the JSON has no version");
    if (!sax.settings_seen()) return NotMyPaint("the JSON has no settings");
    return ReadSucceeded();
}

// ---- versions 1 and 2: one line per setting ------------------------------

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

// Version 2's "(x y), (x y), ..." into `curve`.
bool ParseTextCurve(std::string_view text, std::vector<MyPaintPoint>& curve, std::string& problem) {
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
            problem = MoreThan("a curve has", kMaxMyPaintCurvePoints, "points");
            return false;
        }
        curve.push_back(point);
        text = Trim(text.substr(close + 1));
        if (!text.empty() && text.front() == ',') text = Trim(text.substr(1));
    }
    return true;
}

// Version 1's "x y x y ...": the curve starts at (0, 0) unwritten and ends
// at the first pair whose x is 0 (unused slots), each x past the last.
bool ParseVersion1Curve(std::string_view text, std::vector<MyPaintPoint>& curve, std::string& problem) {
    curve.assign(1, MyPaintPoint{0, 0});
    for (;;) {
        const std::string_view x_text = TakeWord(text);
        if (x_text.empty()) return true;
        const std::string_view y_text = TakeWord(text);
        MyPaintPoint point;
        if (!ParseNumber(x_text, point.x) || !ParseNumber(y_text, point.y)) {
            problem = "a curve point is not two numbers";
            return false;
        }
        if (point.x == 0) return true;
        if (!(point.x > curve.back().x)) {
            problem = "a curve's points do not run left to right";
            return false;
        }
        if (curve.size() >= kMaxMyPaintCurvePoints) {
            problem = MoreThan("a curve has", kMaxMyPaintCurvePoints, "points");
            return false;
        }
        curve.push_back(point);
    }
}

// Setting names of the text forms that MyPaint renamed, and the factor
// that carries an old value over (MyPaint's own migration list).
struct RenamedSetting {
    std::string_view old_name;
    MyPaintSetting setting;
    double factor;
};
constexpr RenamedSetting kRenamedSettings[] = {
    {"color_hue", MyPaintSetting::ChangeColorH, 64.0 / 360.0},
    {"color_saturation", MyPaintSetting::ChangeColorHsvS, 128.0 / 256.0},
    {"color_value", MyPaintSetting::ChangeColorV, 128.0 / 256.0},
    {"speed_slowness", MyPaintSetting::Speed1Slowness, 1.0},
    {"change_color_s", MyPaintSetting::ChangeColorHsvS, 1.0},
    {"stroke_treshold", MyPaintSetting::StrokeThreshold, 1.0},
};

// The setting a text line names, or -1; `factor` scales an old name's values.
int32_t TextSettingIndex(std::string_view name, double& factor) {
    factor = 1.0;
    for (const RenamedSetting& renamed : kRenamedSettings) {
        if (renamed.old_name != name) continue;
        factor = renamed.factor;
        return int32_t(renamed.setting);
    }
    return SettingIndex(name);
}

// One "NAME BASE | INPUT curve | ..." line of a known setting.
bool ParseSettingLine(std::string_view line, size_t index, double factor, int64_t version, MyPaintBrush& brush,
                      std::string& problem) {
    ResetSetting(brush, index, true);
    MyPaintSettingValue& setting = brush.settings[index];
    size_t bar = line.find('|');
    if (!ParseNumber(line.substr(0, bar), setting.base)) {
        problem = "a setting's base value is not a number";
        return false;
    }
    setting.base *= factor;
    uint32_t inputs = 0;
    std::vector<MyPaintPoint> curve;
    while (bar != std::string_view::npos) {
        line.remove_prefix(bar + 1);
        bar = line.find('|');
        std::string_view part = line.substr(0, bar);
        const std::string_view input_name = TakeWord(part);
        if (++inputs > kMaxMyPaintInputs) {
            problem = MoreThan("a setting has", kMaxMyPaintInputs, "inputs");
            return false;
        }
        const bool parsed =
            version == 1 ? ParseVersion1Curve(part, curve, problem) : ParseTextCurve(part, curve, problem);
        if (!parsed) return false;
        for (MyPaintPoint& point : curve) point.y *= factor;
        const int32_t input = InputIndex(input_name);
        if (input >= 0 && curve.size() >= 2) setting.inputs[size_t(input)] = curve;
    }
    return true;
}

// The next line that is neither blank nor a comment, advancing `position`;
// false at the end of the text.
bool NextTextLine(std::string_view text, size_t& position, std::string_view& line) {
    while (position < text.size()) {
        size_t end = text.find('\n', position);
        if (end == std::string_view::npos) end = text.size();
        line = Trim(text.substr(position, end - position));
        position = end + 1;
        if (!line.empty() && line.front() != '#') return true;
    }
    return false;
}

// The text forms: version 2, and version 1, which is also what a text
// without a version line is, as MyPaint reads it.
ReadResult ReadTextBrush(std::string_view text, MyPaintBrush& brush) {
    int64_t version = 1;
    std::string_view line;
    for (size_t position = 0; NextTextLine(text, position, line);) {
        std::string_view rest = line;
        if (TakeWord(rest) != "version") continue;
        double number = 0;
        if (!ParseNumber(rest, number)) return NotMyPaint("the version is not a number");
        if (number != 1 && number != 2) return VersionRefusal(number);
        version = int64_t(number);
        break;
    }
    // MyPaint keeps the pixel feather off for brushes of the text forms,
    // which were drawn without one, unless the file sets it.
    brush[MyPaintSetting::AntiAliasing].base = 0.0;
    uint32_t setting_lines = 0;
    for (size_t position = 0; NextTextLine(text, position, line);) {
        std::string_view rest = line;
        const std::string_view name = TakeWord(rest);
        if (name == "version") continue;
        if (++setting_lines > kMaxMyPaintSettings)
            return NotMyPaint(MoreThan("there are", kMaxMyPaintSettings, "settings"));
        double factor = 1.0;
        const int32_t index = TextSettingIndex(name, factor);
        if (index < 0) continue;  // other settings, and the name, group and comment lines
        std::string problem;
        if (!ParseSettingLine(rest, size_t(index), factor, version, brush, problem)) return NotMyPaint(problem);
    }
    if (setting_lines == 0) return NotMyPaint("the text holds no settings");
    return ReadSucceeded();
}

}  // namespace

std::string_view MyPaintInputName(MyPaintInput input) { return kInputNames[size_t(input)]; }
std::string_view MyPaintSettingName(MyPaintSetting setting) { return kSettings[size_t(setting)].name; }

std::vector<MyPaintPoint>& MyPaintCurves::operator[](size_t input) {
    for (Held& held : held_) {
        if (size_t(held.input) == input) return held.points;
    }
    held_.push_back({MyPaintInput(input), {}});
    return held_.back().points;
}

const std::vector<MyPaintPoint>& MyPaintCurves::operator[](size_t input) const {
    static const std::vector<MyPaintPoint> kNone;
    for (const Held& held : held_) {
        if (size_t(held.input) == input) return held.points;
    }
    return kNone;
}

bool MyPaintSettingValue::HasInputs() const {
    return std::any_of(inputs.begin(), inputs.end(), [](const auto& held) { return !held.points.empty(); });
}

MyPaintBrush::MyPaintBrush() {
    for (size_t i = 0; i < kMyPaintSettingCount; ++i) ResetSetting(*this, i, false);
}

ReadResult ReadMyPaintBrush(std::span<const uint8_t> bytes, MyPaintBrush& brush) {
    if (bytes.size() > kMaxMyPaintBrushBytes)
        return NotMyPaint("the file is over " + DecimalText(int64_t(kMaxMyPaintBrushBytes >> 20)) + " MiB");
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a UTF-8 byte order mark
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && (text[first] == '{' || text[first] == '['))
        return ReadJsonBrush(text, brush);
    if (text.starts_with("#")) return ReadTextBrush(text, brush);
    return NotMyPaint("the text is neither JSON nor MyPaint's version 2 text");
}

}  // namespace velmo
