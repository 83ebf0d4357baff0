#include "paintop_import/krita/svg_tip.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "common/import_limits.h"
#include "paintop_import/krita/preset_xml.h"

namespace velmo {

namespace {

// Krita's tip picture is this wide, whatever the file says.
constexpr double kSvgTipWidth = 1000.0;

// The SVG renderer Krita draws with counts 90 pixels to the inch.
constexpr double kSvgPixelsPerInch = 90.0;

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool ConsumeAfter(std::string_view& text, std::string_view marker) {
    const size_t at = text.find(marker);
    if (at == std::string_view::npos) return false;
    text.remove_prefix(at + marker.size());
    return true;
}

// A document type's internal subset ("[...]") may hold '>' of its own.
bool SkipDocumentType(std::string_view& text) {
    const size_t subset = text.find('[');
    const size_t end = text.find('>');
    if (end == std::string_view::npos) return false;
    if (subset == std::string_view::npos || subset > end) {
        text.remove_prefix(end + 1);
        return true;
    }
    text.remove_prefix(subset);
    return ConsumeAfter(text, "]") && ConsumeAfter(text, ">");
}

// The text from the root element's "<" on, past the declaration, comments,
// processing instructions and document type; empty when there is none.
std::string_view RootElement(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    for (;;) {
        while (!text.empty() && IsXmlSpace(text.front())) text.remove_prefix(1);
        if (!text.starts_with('<')) return {};
        bool skipped = true;
        if (text.starts_with("<?")) {
            skipped = ConsumeAfter(text, "?>");
        } else if (text.starts_with("<!--")) {
            skipped = ConsumeAfter(text, "-->");
        } else if (text.starts_with("<!")) {
            skipped = SkipDocumentType(text);
        } else {
            return text;
        }
        if (!skipped) return {};
    }
}

// The root's opening tag rewritten for the attribute readings: blanks as
// single spaces, none around '=', every value in double quotes (a double
// quote inside a single-quoted value, and a '>' inside any, becomes a
// space).  False when the tag
// is cut short or the root is not <svg> (with or without a prefix).
bool SvgOpeningTag(std::string_view root, std::string& tag) {
    if (root.empty()) return false;
    size_t name_end = 1;
    while (name_end < root.size() && !IsXmlSpace(root[name_end]) && root[name_end] != '>' && root[name_end] != '/') {
        ++name_end;
    }
    const std::string_view name = root.substr(1, name_end - 1);
    if (name != "svg" && !name.ends_with(":svg")) return false;
    tag = "<svg";
    char quote = 0;
    for (size_t i = name_end; i < root.size(); ++i) {
        const char c = root[i];
        if (quote != 0) {
            if (c == quote) {
                tag += '"';
                quote = 0;
            } else {
                tag += c == '"' || c == '>' ? ' ' : c;
            }
        } else if (c == '"' || c == '\'') {
            tag += '"';
            quote = c;
        } else if (c == '>') {
            tag += '>';
            return true;
        } else if (IsXmlSpace(c)) {
            if (!tag.ends_with(' ') && !tag.ends_with('=')) tag += ' ';
        } else if (c == '=') {
            if (tag.ends_with(' ')) tag.pop_back();
            tag += '=';
        } else {
            tag += c;
        }
    }
    return false;
}

std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && IsXmlSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsXmlSpace(text.back())) text.remove_suffix(1);
    return text;
}

// A number at the start of `text`, which moves past it; a leading '+' is
// allowed, as SVG allows it.
std::optional<double> TakeNumber(std::string_view& text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
    text.remove_prefix(size_t(end - text.data()));
    return value;
}

// A width or height in pixels: a plain number or one in px, pt, pc, mm,
// cm or in.  Relative units (em, ex, %) and anything else give nothing.
std::optional<double> LengthInPixels(std::string_view text) {
    text = TrimSpaces(text);
    const std::optional<double> number = TakeNumber(text);
    if (!number) return std::nullopt;
    const struct {
        std::string_view unit;
        double pixels;
    } units[] = {
        {"", 1.0},
        {"px", 1.0},
        {"in", kSvgPixelsPerInch},
        {"cm", kSvgPixelsPerInch / 2.54},
        {"mm", kSvgPixelsPerInch / 25.4},
        {"pt", kSvgPixelsPerInch / 72.0},
        {"pc", kSvgPixelsPerInch / 6.0},
    };
    const std::string_view unit = TrimSpaces(text);
    for (const auto& [name, pixels] : units) {
        if (unit == name) return *number * pixels;
    }
    return std::nullopt;
}

struct Proportions {
    double width = 0.0, height = 0.0;
};

// "min-x min-y width height", split by blanks and commas.
std::optional<Proportions> ViewBoxSides(std::string_view text) {
    double values[4];
    for (double& value : values) {
        while (!text.empty() && (IsXmlSpace(text.front()) || text.front() == ',')) text.remove_prefix(1);
        const std::optional<double> number = TakeNumber(text);
        if (!number) return std::nullopt;
        value = *number;
    }
    return Proportions{values[2], values[3]};
}

std::optional<Proportions> SvgProportions(const std::string& tag) {
    std::string text;
    if (FindAttribute(tag, "svg", "viewBox", text)) {
        if (const std::optional<Proportions> box = ViewBoxSides(text); box && box->width > 0 && box->height > 0) {
            return box;
        }
    }
    std::string width_text, height_text;
    if (!FindAttribute(tag, "svg", "width", width_text) || !FindAttribute(tag, "svg", "height", height_text)) {
        return std::nullopt;
    }
    const std::optional<double> width = LengthInPixels(width_text), height = LengthInPixels(height_text);
    if (!width || !height) return std::nullopt;
    return Proportions{*width, *height};
}

}  // namespace

std::optional<int32_t> SvgTipSide(std::span<const uint8_t> svg) {
    std::string tag;
    const std::string_view text(reinterpret_cast<const char*>(svg.data()), svg.size());
    if (!SvgOpeningTag(RootElement(text), tag)) return std::nullopt;
    const std::optional<Proportions> sides = SvgProportions(tag);
    if (!sides) return std::nullopt;
    // The renderer rounds the box to whole pixels; an empty one draws nothing.
    const double width = std::round(sides->width), height = std::round(sides->height);
    if (!(width >= 1.0 && height >= 1.0)) return std::nullopt;
    const double drawn_height = std::floor(kSvgTipWidth * height / width);
    if (!(drawn_height >= 1.0)) return std::nullopt;
    return int32_t(std::min(std::max(kSvgTipWidth, drawn_height), double(kMaxTipSide)));
}

}  // namespace velmo
