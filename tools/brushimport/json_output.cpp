/*
 * Builds the JSON report by walking the files and turning each brush record into an object with
 * BrushJson. Floats pass through FloatJson, curves through AddCurve, notes through NotesJson and
 * the two planes through PlaneJson. The whole tree is held in memory and dumped to text once at
 * the end, with the totals placed after the file list. Sketches and source pictures have no entry
 * here.
 */
#include "json_output.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>

#include "record_text.h"

namespace {

// Keys keep the record's order.
using Json = nlohmann::ordered_json;

// The float's shortest text read back as a double, so 0.1f shows as 0.1;
// JSON has no NaN or infinity, so those come as the strings "nan", "inf"
// and "-inf".
Json FloatJson(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    const std::string text = FloatText(value);
    double number = 0;
    // Widening 0.1f directly would give 0.10000000149011612, so the number is read from the
    // decimal text. A -0.0f passes as "-0" and keeps its sign.
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

Json CurveJson(const float (&points)[16][2], uint32_t first, uint32_t end) {
    // Starting from an explicit array makes an empty curve [] and not null.
    Json curve = Json::array();
    for (uint32_t i = first; i < end && i < 16; ++i)
        curve.push_back({FloatJson(points[i][0]), FloatJson(points[i][1])});
    return curve;
}

// A curve's valid points under `name`, and under name + "_beyond_count" any
// slots past them up to the last one that is not zero: the host receives
// those too, so two imports that differ there must not compare equal.
void AddCurve(Json& json, const std::string& name, const float (&points)[16][2], uint32_t count) {
    json[name] = CurveJson(points, 0, count);
    json[name + "_count"] = count;
    // With a count of 2 and slot 5 the last one in use, `end` falls from 16 to 6 and the beyond
    // list holds slots 2 to 5, including any zeros among them. The sign test is needed because
    // -0.0f == 0.0f is true. A count of 16 or more leaves no beyond list.
    uint32_t end = 16;
    auto zero = [](float value) { return value == 0.0f && !std::signbit(value); };
    while (end > count && zero(points[end - 1][0]) && zero(points[end - 1][1])) --end;
    if (end > count) json[name + "_beyond_count"] = CurveJson(points, count, end);
}

// A trailing line feed adds no empty entry: "a\nb\n" gives two lines, while "a\n\nb" gives three
// with an empty one in the middle. Empty notes give [].
Json NotesJson(std::string_view notes) {
    Json lines = Json::array();
    while (!notes.empty()) {
        const size_t end = notes.find('\n');
        lines.push_back(std::string(notes.substr(0, end)));
        if (end == std::string_view::npos) break;
        notes.remove_prefix(end + 1);
    }
    return lines;
}

Json PlaneJson(const PlaneOutcome& plane) {
    // A plane the size slot did not answer with VELMO_OK becomes null. One that exists but has no
    // picture is an object with a problem or, in a run without an output folder, with just its
    // size.
    if (plane.status != VELMO_OK) return nullptr;
    Json json = {{"width", plane.width}, {"height", plane.height}};
    if (!plane.png.empty()) json["png"] = plane.png;
    if (!plane.problem.empty()) json["problem"] = plane.problem;
    return json;
}

Json BrushJson(const BrushOutcome& brush, size_t index) {
    const VelmoBrushParams& p = brush.params;
    Json json;
    json["index"] = index;
    json["struct_size"] = p.struct_size;
    json["name"] = std::string(p.name);
    json["kind"] = p.kind;
    json["kind_name"] = KindName(p.kind);
    json["size"] = FloatJson(p.size);
    json["hardness"] = FloatJson(p.hardness);
    json["opacity"] = FloatJson(p.opacity);
    json["flow"] = FloatJson(p.flow);
    json["spacing"] = FloatJson(p.spacing);
    AddCurve(json, "size_curve", p.size_curve, p.size_curve_count);
    AddCurve(json, "opacity_curve", p.opacity_curve, p.opacity_curve_count);
    json["scatter"] = FloatJson(p.scatter);
    json["size_jitter"] = FloatJson(p.size_jitter);
    json["angle_jitter"] = FloatJson(p.angle_jitter);
    json["roundness"] = FloatJson(p.roundness);
    json["angle"] = FloatJson(p.angle);
    json["follow_stroke"] = p.follow_stroke;
    json["texture_strength"] = FloatJson(p.texture_strength);
    json["texture_scale"] = FloatJson(p.texture_scale);
    json["blend"] = FloatJson(p.blend);
    json["dilution"] = FloatJson(p.dilution);
    json["persistence"] = FloatJson(p.persistence);
    json["airbrush_rate"] = FloatJson(p.airbrush_rate);
    json["reserved"] = p.reserved;
    json["has_tip"] = p.has_tip;
    json["has_texture"] = p.has_texture;
    json["notes"] = NotesJson(p.notes);
    json["tip"] = PlaneJson(brush.tip);
    json["texture"] = PlaneJson(brush.texture);
    return json;
}

}  // namespace

std::string JsonReport(const std::vector<FileOutcome>& files) {
    Json document;
    Json file_list = Json::array();
    size_t brush_count = 0, failed_files = 0;
    for (const FileOutcome& file : files) {
        Json json;
        json["path"] = file.path;
        json["plugin"] = file.plugin_id;
        json["status"] = file.status;
        json["message"] = file.message;
        json["log"] = file.log;
        Json brushes = Json::array();
        for (size_t i = 0; i < file.brushes.size(); ++i) brushes.push_back(BrushJson(file.brushes[i], i));
        json["brushes"] = std::move(brushes);
        file_list.push_back(std::move(json));
        brush_count += file.brushes.size();
        if (file.status != VELMO_OK) ++failed_files;
    }
    document["files"] = std::move(file_list);
    document["brush_count"] = brush_count;
    document["failed_files"] = failed_files;
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}
