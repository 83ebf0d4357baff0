/*
 * Renders the outcomes as one HTML page with inline style and script. HtmlReport passes over the
 * files for the totals, the problem list, the summary table and the sections, where Card draws
 * each brush from its tip or a round dab, its texture, sketch, changed fields, curves and notes.
 * Pictures are linked by bare file name, so the page has to lie in the folder that holds them.
 * Text from files and plug-ins goes through HtmlText before it joins the markup. Ids such as
 * file1-brush0 and the class names tie markup, style sheet and script together.
 */
#include "report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "display_text.h"
#include "host_files.h"
#include "record_text.h"
#include "sketch.h"

namespace {

// Pictures larger than this on either side are scaled down to fit.
constexpr int32_t kTipBox = 256;
constexpr int32_t kTextureBox = 160;
// Pictures whose larger side is below kEnlargeBelow pixels also appear
// enlarged by a whole factor, to about kEnlargeTo pixels.
constexpr int32_t kEnlargeBelow = 48;
constexpr int32_t kEnlargeTo = 96;
// The dab drawn for a brush whose size is left to Velmo.
constexpr double kStandInDab = 32;
constexpr int32_t kSourceBox = 160;

// The rules lean on names set further down: the body:has filters need the radio ids show-noted and
// show-failed and the classes noted and failed. The .tip rule inverts img elements only, which
// leaves the SVG round dab in its own black. The grid columns are at least 406px because a card
// takes 380px of content, 24px of side padding and 2px of border.
const char kStyle[] = R"(
:root { color-scheme: light; font-family: system-ui, sans-serif; font-size: 14px; color: #222; }
body { margin: 0; background: #f3f3f1; }
header.page { padding: 16px 24px; background: #2d3440; color: #fff; }
header.page h1 { margin: 0 0 4px; font-size: 20px; }
header.page p { margin: 0; color: #cfd6e0; }
section.problems { margin: 16px 24px 0; }
section.problems li.failed { color: #a11; }
table.files { border-collapse: collapse; background: #fff; border: 1px solid #d8d8d4; }
table.files th { text-align: left; background: #e9e9e6; font-weight: 600; }
table.files th, table.files td { padding: 3px 10px; vertical-align: top; border-top: 1px solid #e4e4e0; }
table.files td.path { word-break: break-all; }
table.files tr.failed td { color: #a11; }
ul.log { margin: 0; padding: 6px 10px 6px 26px; background: #fff7e0; border: 1px solid #ecd9a0; color: #5a3b00; }
main { display: grid; grid-template-columns: repeat(auto-fill, minmax(406px, 1fr)); gap: 0 14px;
  align-items: start; padding: 0 24px; }
section.file { margin: 0 0 20px; min-width: 0; }
section.file.many { grid-column: 1 / -1; }
section.file h2 { font-size: 15px; margin: 0 0 8px; word-break: break-all; }
section.file h2 .result { font-weight: normal; color: #555; }
section.file.failed h2 .result { color: #a11; }
div.cards { display: grid; grid-template-columns: repeat(auto-fill, minmax(406px, 1fr)); gap: 14px;
  align-items: start; }
.filters { margin: 12px 24px 0; color: #444; }
.filters label { margin-right: 14px; cursor: pointer; }
section.summary { margin: 8px 24px 16px; }
body:has(#show-noted:checked) article.brush:not(.noted),
body:has(#show-noted:checked) section.file:not(.noted),
body:has(#show-noted:checked) tr.file:not(.noted),
body:has(#show-failed:checked) section.file:not(.failed),
body:has(#show-failed:checked) tr.file:not(.failed) { display: none; }
.meta a { color: #555; }
article.brush { background: #fff; border: 1px solid #d8d8d4; border-radius: 6px; padding: 10px 12px;
  width: 380px; box-shadow: 0 1px 2px rgba(0,0,0,.06); }
article.brush h3 { margin: 0; font-size: 15px; word-break: break-word; }
.meta { color: #666; margin: 2px 0 8px; }
.kind { display: inline-block; padding: 0 6px; border-radius: 8px; background: #e3ecf7; color: #234; }
.pictures { display: flex; gap: 10px; align-items: flex-start; flex-wrap: wrap; }
figure { margin: 0 0 8px; }
figcaption { color: #666; font-size: 12px; margin-top: 2px; }
.checker { display: inline-block; line-height: 0; border: 1px solid #ccc;
  background: repeating-conic-gradient(#ffffff 0 25%, #dcdcdc 0 50%) 0 0 / 16px 16px; }
.tip img { filter: invert(1); }
img.enlarged { image-rendering: pixelated; }
.texture img { border: 1px solid #ccc; }
.absent { display: inline-block; padding: 18px 10px; border: 1px dashed #bbb; color: #888; font-size: 12px; }
.problem { color: #a11; font-size: 12px; }
.source img, .sketch img { border: 1px solid #ccc; }
figure.sketch figcaption { max-width: 360px; }
table.fields { border-collapse: collapse; margin: 4px 0 8px; font-size: 13px; }
table.fields td { padding: 1px 8px 1px 0; vertical-align: top; }
table.fields td:first-child { color: #555; }
.curves { display: flex; gap: 8px; flex-wrap: wrap; }
.curves svg { background: #fafafa; border: 1px solid #ddd; }
ul.notes { margin: 4px 0 0; padding-left: 18px; color: #5a3b00; }
.nonotes { color: #888; font-size: 12px; }
)";

// Marks every picture with data-loaded="yes" once it has decoded, or "no",
// so a page dump shows which ones a browser could show.
const char kScript[] = R"(
(function () {
  var images = Array.prototype.slice.call(document.querySelectorAll('img'));
  function mark(image) {
    image.setAttribute('data-loaded', image.complete && image.naturalWidth > 0 ? 'yes' : 'no');
  }
  images.forEach(function (image) {
    if (image.complete) { mark(image); return; }
    image.addEventListener('load', function () { mark(image); });
    image.addEventListener('error', function () { mark(image); });
  });
  // How the cards lie at this window's width: the columns they fill, and
  // the room left beside the rightmost.
  function layout() {
    var cards = Array.prototype.slice.call(document.querySelectorAll('article.brush'));
    var lefts = {}, columns = 0, right = 0, width = 0;
    cards.forEach(function (card) {
      var box = card.getBoundingClientRect();
      if (box.width === 0) return;
      if (!lefts[Math.round(box.left)]) { lefts[Math.round(box.left)] = true; columns++; }
      right = Math.max(right, box.right);
      width = Math.max(width, box.width);
    });
    var body = document.body;
    body.setAttribute('data-card-columns', String(columns));
    body.setAttribute('data-card-width', String(Math.round(width)));
    body.setAttribute('data-room-right', String(Math.round(document.documentElement.clientWidth - right)));
    body.setAttribute('data-page-width', String(document.documentElement.clientWidth));
  }
  window.addEventListener('load', function () {
    images.forEach(mark);
    document.body.setAttribute('data-images-checked', String(images.length));
    layout();
  });
})();
)";

// Works byte by byte: the five replaced characters are ASCII, and the bytes of a multi-byte UTF-8
// character are all 0x80 or above, so such characters pass through whole. Both quote marks are
// replaced because the result also goes into attribute values.
std::string EscapeHtml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The digits are typed into the strings, so they have to be kept in step with the VELMO_ERR_
// constants. An unlisted status still shows its number. The texts hold no markup characters, and
// callers insert them without escaping.
std::string StatusText(int32_t status) {
    switch (status) {
        case VELMO_OK:
            return "imported";
        case VELMO_ERR_INVALID_ARG:
            return "status 2, invalid argument";
        case VELMO_ERR_NOT_FOUND:
            return "status 3, nothing to deliver";
        case VELMO_ERR_FORMAT:
            return "status 5, not a readable file";
        case VELMO_ERR_BUFFER:
            return "status 7, buffer refused";
        default:
            return "status " + std::to_string(status);
    }
}

std::string Counted(size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A number for SVG coordinates: fixed, short, locale-free.
std::string Coordinate(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

// A picture scaled down, never up, to fit a square of `box` pixels.
struct Shown {
    int32_t width;
    int32_t height;
    int percent;
};

// Both sides share one scale, so the shape is kept: 512 x 300 in a box of 256 gives a scale of
// 0.5, 256 x 150 pixels and 50 percent. A thin picture such as 1000 x 3 would be cut down to no
// height at all and is held at 1 pixel.
Shown FitInto(int32_t width, int32_t height, int32_t box) {
    const int32_t side = std::max(width, height);
    if (side <= box) return {width, height, 100};
    const double scale = double(box) / side;
    return {std::max(1, int32_t(width * scale)), std::max(1, int32_t(height * scale)), int(std::lround(scale * 100))};
}

std::string Picture(const PlaneOutcome& plane, const char* what, int32_t box) {
    const std::string kind = what;
    if (plane.status != VELMO_OK)
        return "<figure class=\"" + kind + "\"><span class=\"absent\">no " + kind + "</span></figure>";
    std::string caption = kind + " " + std::to_string(plane.width) + " &times; " + std::to_string(plane.height) + " px";
    if (plane.png.empty()) {
        return "<figure class=\"" + kind + "\"><span class=\"absent\">" + caption +
               "</span><figcaption class=\"problem\">" +
               HtmlText(plane.problem.empty() ? "no picture written" : plane.problem) + "</figcaption></figure>";
    }
    const Shown shown = FitInto(plane.width, plane.height, box);
    if (shown.percent != 100) caption += ", shown at " + std::to_string(shown.percent) + "%";
    const bool checker = kind == "tip";
    // The checkered backing is for tips alone, whose transparent parts would otherwise look like
    // the white card; a texture is written as grey without alpha. The script replaces the pending
    // mark once the image has loaded or failed.
    auto image = [&](int32_t width, int32_t height, const char* extra) {
        const std::string img = "<img src=\"" + HtmlText(plane.png) + "\" width=\"" + std::to_string(width) +
                                "\" height=\"" + std::to_string(height) + "\" alt=\"" + kind + "\"" + extra +
                                " data-loaded=\"pending\">";
        return checker ? "<span class=\"checker\">" + img + "</span>" : img;
    };
    std::string images = image(shown.width, shown.height, "");
    // A picture a few pixels wide is hard to make out at its size, so an
    // enlarged copy with square pixels stands beside it.
    const int32_t side = std::max(plane.width, plane.height);
    // The lower bound guards the division. The whole factor turns each source pixel into an equal
    // square block: a side of 20 gets 96 / 20 = 4 and appears at 80 pixels, a side of 47 gets 2
    // and appears at 94.
    if (side >= 1 && side < kEnlargeBelow) {
        const int32_t factor = kEnlargeTo / side;
        images += " " + image(plane.width * factor, plane.height * factor, " class=\"enlarged\"");
        caption += ", and at &times;" + std::to_string(factor);
    }
    return "<figure class=\"" + kind + "\">" + images + "<figcaption>" + caption + "</figcaption></figure>";
}

// A brush without a tip image paints a round dab: drawn at the brush's size
// (or a stand-in size when the record leaves it to Velmo), squashed by the
// roundness, turned by the angle, its edge softened below the hardness.
std::string RoundDab(const VelmoBrushParams& p, const std::string& id) {
    const bool sized = std::isfinite(p.size) && p.size >= 1;
    // Past the box the size only sets the scale, so a huge one is cut before it meets an integer.
    const int32_t diameter = int32_t(std::ceil(std::min(sized ? double(p.size) : kStandInDab, 1e6)));
    const Shown shown = FitInto(diameter, diameter, kTipBox);
    // A dab of 1 to 3 pixels is drawn 4 pixels wide so that it can be made out, while the caption
    // still gives the record's size.
    const double side = std::max(shown.width, 4);
    // Each of the three fields has its own fallback: a roundness that is NaN, 0 or below draws a
    // full circle, an angle that is not finite draws unturned, and a hardness that is NaN or
    // negative, such as the default -1, counts as 1. Roundness and hardness above 1 are cut to 1.
    const double roundness = std::isfinite(p.roundness) && p.roundness > 0 ? std::min(double(p.roundness), 1.0) : 1.0;
    const double angle = std::isfinite(p.angle) ? p.angle : 0.0;
    const double hardness = std::isfinite(p.hardness) && p.hardness >= 0 ? std::min(double(p.hardness), 1.0) : 1.0;
    const std::string c = Coordinate(side / 2);
    // `id` names the gradient that the ellipse refers to, so it must be unique in the page; Card
    // builds it from the file and brush numbers. Roundness shortens the vertical radius: a side of
    // 100 and a roundness of 0.5 give rx 50 and ry 25. SVG's rotate turns clockwise on screen for
    // positive values, so the minus sign makes a positive angle turn counter-clockwise.
    std::string svg = "<span class=\"checker\"><svg width=\"" + Coordinate(side) + "\" height=\"" + Coordinate(side) +
                      "\" viewBox=\"0 0 " + Coordinate(side) + " " + Coordinate(side) +
                      "\"><defs><radialGradient id=\"" + id + "\"><stop offset=\"" + Coordinate(hardness * 0.999) +
                      "\" stop-color=\"#000\"/><stop offset=\"1\" stop-color=\"#000\" stop-opacity=\"0\"/>"
                      "</radialGradient></defs><ellipse cx=\"" +
                      c + "\" cy=\"" + c + "\" rx=\"" + c + "\" ry=\"" + Coordinate(side / 2 * roundness) +
                      "\" transform=\"rotate(" + Coordinate(-angle) + " " + c + " " + c + ")\" fill=\"url(#" + id +
                      ")\"/></svg></span>";
    std::string caption = "no tip image: round dab, ";
    caption += sized ? "size " + FloatText(p.size) : "size left to Velmo";
    if (sized && shown.percent != 100) caption += ", shown at " + std::to_string(shown.percent) + "%";
    return "<figure class=\"tip dab\">" + svg + "<figcaption>" + caption + "</figcaption></figure>";
}

// A small plot of a pressure curve.  The axes span 0 to 1 and widen to take
// in points outside that range; points that are not finite are left out.
std::string CurvePlot(const char* title, const float (&points)[16][2], uint32_t count) {
    // The plot reads no more than the 16 slots that exist, while the title and caption state the
    // record's own count.
    const uint32_t shown = std::min<uint32_t>(count, 16);
    // Starting from 0 and 1 keeps both spans at least 1 wide, so the divisions in x_of and y_of
    // cannot meet zero.
    double x_low = 0, x_high = 1, y_low = 0, y_high = 1;
    for (uint32_t i = 0; i < shown; ++i) {
        if (!std::isfinite(points[i][0]) || !std::isfinite(points[i][1])) continue;
        x_low = std::min(x_low, double(points[i][0])), x_high = std::max(x_high, double(points[i][0]));
        y_low = std::min(y_low, double(points[i][1])), y_high = std::max(y_high, double(points[i][1]));
    }
    const double left = 8, right = 132, top = 8, bottom = 82;
    // On plain 0 to 1 axes the point (0.5, 1) lands at x = 8 + 0.5 * 124 = 70 and y = 82 - 74 = 8;
    // y is subtracted from the bottom because SVG's y grows downward. If a point at x 2 widens the
    // axis, x 1 lands at 70 instead of 132.
    auto x_of = [&](double x) { return left + (x - x_low) / (x_high - x_low) * (right - left); };
    auto y_of = [&](double y) { return bottom - (y - y_low) / (y_high - y_low) * (bottom - top); };
    std::string line, dots, listing;
    for (uint32_t i = 0; i < shown; ++i) {
        // Appended, not `"literal" + string`: GCC 12 at -O3 takes that for an
        // overlapping copy (-Wrestrict).
        listing.append(1, '(')
            .append(FloatText(points[i][0]))
            .append(", ")
            .append(FloatText(points[i][1]))
            .append(") ");
        // A point that is not finite stays in the tooltip's listing but gets no dot, and the line
        // joins its neighbours directly.
        if (!std::isfinite(points[i][0]) || !std::isfinite(points[i][1])) continue;
        const std::string xy[] = {Coordinate(x_of(points[i][0])), Coordinate(y_of(points[i][1]))};
        line += xy[0] + "," + xy[1] + " ";
        dots += "<circle cx=\"" + xy[0] + "\" cy=\"" + xy[1] + "\" r=\"2\" fill=\"#2a62b8\"/>";
    }
    std::string svg = "<figure><svg width=\"140\" height=\"96\" viewBox=\"0 0 140 96\" role=\"img\"><title>" +
                      std::string(title) + ": " + std::to_string(count) + " points " + listing + "</title>";
    // The dashed box marks the square from 0 to 1, so it is smaller than the plot area when points
    // lie outside that range.
    svg += "<rect x=\"" + Coordinate(x_of(0)) + "\" y=\"" + Coordinate(y_of(1)) + "\" width=\"" +
           Coordinate(x_of(1) - x_of(0)) + "\" height=\"" + Coordinate(y_of(0) - y_of(1)) +
           "\" fill=\"none\" stroke=\"#bbb\" stroke-dasharray=\"2 2\"/>";
    svg += "<polyline points=\"" + line + "\" fill=\"none\" stroke=\"#2a62b8\" stroke-width=\"1.5\"/>" + dots;
    svg += "</svg><figcaption>" + std::string(title) + " by pressure, " + std::to_string(count) +
           " points</figcaption></figure>";
    return svg;
}

// The preset's own picture, as its program shows it.  It stands on a line
// of its own, so that a comparison of two reports can leave it out.
std::string SourceFigure(const SourcePicture& source) {
    std::string html = "\n<figure class=\"source\">";
    // Card calls this only where source.expected is set, so a missing picture is shown with its
    // reason and not passed over.
    if (source.png.empty()) {
        html += "<span class=\"absent\">no picture from " + HtmlText(source.program) +
                "</span><figcaption class=\"problem\">" +
                HtmlText(source.problem.empty() ? "none found" : source.problem) + "</figcaption>";
    } else {
        // A tiny preview is shown enlarged, with square pixels.
        Shown shown = FitInto(source.width, source.height, kSourceBox);
        const int32_t side = std::max(source.width, source.height);
        const bool enlarged = side < kEnlargeBelow;
        // Below 48 pixels the fitted size equals the real one, so the enlarged size can simply
        // replace it: 30 x 20 gets 96 / 30 = 3 and is shown as 90 x 60. The caption still gives
        // the real size.
        if (enlarged) shown = {source.width * (kEnlargeTo / side), source.height * (kEnlargeTo / side), 100};
        html += "<span class=\"checker\"><img src=\"" + HtmlText(source.png) + "\" width=\"" +
                std::to_string(shown.width) + "\" height=\"" + std::to_string(shown.height) + "\"" +
                (enlarged ? " class=\"enlarged\"" : "") + " alt=\"the preset as " + HtmlText(source.program) +
                " shows it\" data-loaded=\"pending\"></span><figcaption>in " + HtmlText(source.program) + ", " +
                std::to_string(source.width) + " &times; " + std::to_string(source.height) + " px</figcaption>";
    }
    return html + "</figure>\n";
}

std::string SketchFigure(const SketchOutcome& sketch) {
    std::string caption =
        "a sketch of the record, not Velmo's renderer: " + Counted(size_t(sketch.dab_count), "dab", "dabs");
    // The cast to float drops the double's rounding tail: 0.07 * 100 is 7.000000000000001 as a
    // double but prints as 7.
    if (sketch.scale < 1) caption += ", drawn at " + FloatText(float(sketch.scale * 100)) + "% of the brush's size";
    if (!sketch.stand_ins.empty()) {
        caption += "; stand-ins for fields left to Velmo: ";
        for (size_t i = 0; i < sketch.stand_ins.size(); ++i) {
            caption += (i == 0 ? "" : ", ") + HtmlText(sketch.stand_ins[i]);
        }
    }
    if (sketch.png.empty()) {
        return "<figure class=\"sketch\"><span class=\"absent\">no sketch</span><figcaption class=\"problem\">" +
               HtmlText(sketch.problem) + "</figcaption></figure>";
    }
    return "<figure class=\"sketch\"><img src=\"" + HtmlText(sketch.png) + "\" width=\"" +
           std::to_string(kSketchWidth) + "\" height=\"" + std::to_string(kSketchHeight) +
           "\" alt=\"a stroke painted from the record\" data-loaded=\"pending\"><figcaption>" + caption +
           "</figcaption></figure>";
}

std::string Card(const FileOutcome& file, size_t file_number, size_t index) {
    const BrushOutcome& brush = file.brushes[index];
    const VelmoBrushParams& p = brush.params;
    // File numbers count from 1 and brush indices from 0, so the first card of the page's first
    // file is file1-brush0. The dab's gradient id is built from the same text.
    const std::string id = "file" + std::to_string(file_number) + "-brush" + std::to_string(index);
    std::string classes = "brush";
    if (p.notes[0] != '\0') classes += " noted";
    if (brush.source.expected) classes += " krita";
    std::string html = "<article class=\"" + classes + "\" id=\"" + id + "\">";
    html += "<h3>" + (p.name[0] ? HtmlText(p.name) : std::string("<i>no name</i>")) + "</h3>";
    html += "<p class=\"meta\"><span class=\"kind\">" + HtmlText(KindName(p.kind)) + "</span> <a href=\"#file" +
            std::to_string(file_number) + "\" title=\"" + HtmlText(file.path) + "\">" +
            HtmlText(FileNameOf(file.path)) + "</a> &middot; brush " + std::to_string(index) + "</p>";
    // A missing tip is drawn as the round dab the record describes, whereas a missing texture goes
    // to Picture and shows as absent.
    const bool dab = brush.tip.status != VELMO_OK;
    html += "<div class=\"pictures\">" + (dab ? RoundDab(p, id + "-dab") : Picture(brush.tip, "tip", kTipBox)) +
            (brush.source.expected ? SourceFigure(brush.source) : std::string()) +
            Picture(brush.texture, "texture", kTextureBox) + "</div>";
    // Both texts are empty when the import had no output folder, because ImportFile then does not
    // run WriteSketch. The figure is left out in that case and not shown as a failure.
    if (!brush.sketch.png.empty() || !brush.sketch.problem.empty()) html += SketchFigure(brush.sketch);
    std::string rows;
    for (const FieldText& field : ChangedFields(p)) {
        // The two curves are plotted below, so their rows are dropped here. The entries for points
        // beyond a count keep their rows, since the plots stop at the count.
        if (field.name == "size_curve" || field.name == "opacity_curve") continue;
        rows += "<tr><td>" + HtmlText(field.name) + "</td><td>" + HtmlText(field.value) + "</td></tr>";
    }
    if (!rows.empty()) html += "<table class=\"fields\">" + rows + "</table>";
    if (p.size_curve_count != 0 || p.opacity_curve_count != 0) {
        html += "<div class=\"curves\">";
        if (p.size_curve_count != 0) html += CurvePlot("size", p.size_curve, p.size_curve_count);
        if (p.opacity_curve_count != 0) html += CurvePlot("opacity", p.opacity_curve, p.opacity_curve_count);
        html += "</div>";
    }
    std::string notes = p.notes, items;
    size_t start = 0;
    // The min turns a missing line feed into the end of the text. A trailing line feed adds no
    // item: for "a\n" the start moves to 2, which is the text's length, and the loop stops. An
    // empty line in the middle becomes an empty item.
    while (start < notes.size()) {
        size_t end = std::min(notes.find('\n', start), notes.size());
        items += "<li>" + HtmlText(notes.substr(start, end - start)) + "</li>";
        start = end + 1;
    }
    html += items.empty() ? "<p class=\"nonotes\">no notes</p>" : "<ul class=\"notes\">" + items + "</ul>";
    return html + "</article>\n";
}

// Uses the same first-byte test as Card's noted class, so the filter keeps a file's section in
// view exactly when one of its cards stays.
size_t NotedBrushes(const FileOutcome& file) {
    size_t noted = 0;
    for (const BrushOutcome& brush : file.brushes) noted += brush.params.notes[0] != '\0' ? 1 : 0;
    return noted;
}

// The classes a file's summary row and section share, for the filters.
std::string FileClasses(const FileOutcome& file) {
    // Each class begins with a space because callers append the result directly to the word
    // "file".
    return std::string(file.status != VELMO_OK ? " failed" : "") + (NotedBrushes(file) != 0 ? " noted" : "");
}

// The result is finished HTML with the message already escaped, so passing it through HtmlText
// again would show the entities as text.
std::string ResultText(const FileOutcome& file) {
    std::string text = StatusText(file.status);
    if (!file.message.empty()) text += ": " + HtmlText(file.message);
    if (!file.log.empty()) text += ", " + Counted(file.log.size(), "log line", "log lines");
    return text;
}

}  // namespace

// Escaping comes second so that it covers whatever PrintableText returns.
std::string HtmlText(const std::string& text) { return EscapeHtml(PrintableText(text)); }

std::string HtmlReport(const std::vector<FileOutcome>& files) {
    size_t brushes = 0, failed = 0;
    for (const FileOutcome& file : files) {
        brushes += file.brushes.size();
        if (file.status != VELMO_OK) ++failed;
    }
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width\">"
        "<title>Brush import report</title><style>";
    html += kStyle;
    html += "</style></head>\n<body>\n<header class=\"page\"><h1>Brush import report</h1><p>" +
            Counted(brushes, "brush", "brushes") + " from " + Counted(files.size(), "file", "files");
    if (failed != 0) html += ", " + Counted(failed, "file", "files") + " failed";
    html += "</p></header>\n";
    // What went wrong stays in view; the full file list folds away when long.
    std::string problems;
    for (size_t f = 0; f < files.size(); ++f) {
        const FileOutcome& file = files[f];
        // The problem list, the summary table and the sections each derive the anchor from f + 1,
        // and the links resolve only while all of them number the files alike.
        const std::string link = "<a href=\"#file" + std::to_string(f + 1) + "\">" + HtmlText(file.path) + "</a>";
        if (file.status != VELMO_OK) {
            problems += "<li class=\"failed\">" + link + ": " + StatusText(file.status) + ": " +
                        HtmlText(file.message) + "</li>";
        }
        // This runs for imported files too, so what a plug-in logged during a successful import is
        // in view as well.
        for (const std::string& line : file.log) problems += "<li>" + link + ": " + HtmlText(line) + "</li>";
    }
    if (!problems.empty()) html += "<section class=\"problems\"><ul class=\"log\">" + problems + "</ul></section>\n";
    // Filters that need no script: the style sheet hides what does not match
    // the checked button.
    html += "<p class=\"filters\">Show: ";
    // The first entries become the ids show-all, show-noted and show-failed. The style sheet tests
    // the last two; show-all has no rule and so hides nothing. The shared name "show" lets just
    // one button be checked at a time.
    const char* filters[][2] = {
        {"all", "everything"}, {"noted", "only brushes with notes"}, {"failed", "only failed files"}};
    for (const auto& filter : filters) {
        html += "<label><input type=\"radio\" name=\"show\" id=\"show-" + std::string(filter[0]) + "\"" +
                (std::string(filter[0]) == "all" ? " checked" : "") + "> " + filter[1] + "</label>";
    }
    html += "</p>\n";
    html += "<section class=\"summary\"><table class=\"files\">\n";
    html += "<tr><th>#</th><th>file</th><th>plug-in</th><th>result</th><th>brushes</th><th>with notes</th></tr>\n";
    for (size_t f = 0; f < files.size(); ++f) {
        const FileOutcome& file = files[f];
        const std::string number = std::to_string(f + 1);
        html += "<tr class=\"file" + FileClasses(file) + "\" data-status=\"" + std::to_string(file.status) + "\"><td>" +
                number + "</td><td class=\"path\"><a href=\"#file" + number + "\">" + HtmlText(file.path) +
                "</a></td><td>" + HtmlText(file.plugin_id) + "</td><td>" + ResultText(file) + "</td><td>" +
                std::to_string(file.brushes.size()) + "</td><td>" + std::to_string(NotedBrushes(file)) + "</td></tr>\n";
    }
    html += "</table></section>\n<main>\n";
    for (size_t f = 0; f < files.size(); ++f) {
        const FileOutcome& file = files[f];
        const std::string number = std::to_string(f + 1);
        // A file of one brush (or none) takes one cell of the page's grid,
        // beside the next such file; a file of several takes whole rows,
        // its cards in the same columns.
        const std::string many = file.brushes.size() > 1 ? " many" : "";
        html += "<section class=\"file" + FileClasses(file) + many + "\" id=\"file" + number + "\"><h2>" + number +
                ". " + HtmlText(file.path) + " <span class=\"result\">" + ResultText(file) +
                "</span></h2>\n<div class=\"cards\">\n";
        for (size_t i = 0; i < file.brushes.size(); ++i) html += Card(file, f + 1, i);
        html += "</div></section>\n";
    }
    // The script runs as soon as it is parsed, so it has to stand after the cards for
    // querySelectorAll to find their images.
    html += "</main>\n<script>";
    html += kScript;
    html += "</script>\n</body></html>\n";
    return html;
}
