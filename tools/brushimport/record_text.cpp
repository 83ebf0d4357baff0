/*
 * Turns a brush record into text by comparing it with default values and listing just what
 * differs. ChangedFields walks kFloatFields, then adds the two curves and the integer fields;
 * ChangedFieldsText puts the same list on lines.
 */
#include "record_text.h"

#include <charconv>
#include <cstring>

std::string KindName(uint32_t kind) {
    // Kind 4 gives "Airbrush" and kind 5 gives "5"; the bound in the next line must grow together
    // with this table.
    static const char* const kNames[] = {"Pen", "Brush", "Marker", "Eraser", "Airbrush"};
    return kind < 5 ? kNames[kind] : std::to_string(kind);
}

std::string FloatText(float value) {
    char buffer[64];
    // to_chars writes no closing zero, so the string has to end at result.ptr. The shortest form
    // of a float is far below 64 characters, so the buffer does not run out.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

namespace {

struct FloatField {
    const char* name;
    float VelmoBrushParams::*member;
    float default_value;
};

// ChangedFields looks at float fields only through these rows, so a new one shows up once it has a
// row, and the row order is the order of the report. The default is the value that hides a field:
// 1 for roundness, 0 for angle and -1 for the others.
const FloatField kFloatFields[] = {
    {"size", &VelmoBrushParams::size, -1.0f},
    {"hardness", &VelmoBrushParams::hardness, -1.0f},
    {"opacity", &VelmoBrushParams::opacity, -1.0f},
    {"flow", &VelmoBrushParams::flow, -1.0f},
    {"spacing", &VelmoBrushParams::spacing, -1.0f},
    {"scatter", &VelmoBrushParams::scatter, -1.0f},
    {"size_jitter", &VelmoBrushParams::size_jitter, -1.0f},
    {"angle_jitter", &VelmoBrushParams::angle_jitter, -1.0f},
    {"roundness", &VelmoBrushParams::roundness, 1.0f},
    {"angle", &VelmoBrushParams::angle, 0.0f},
    {"texture_strength", &VelmoBrushParams::texture_strength, -1.0f},
    {"texture_scale", &VelmoBrushParams::texture_scale, -1.0f},
    {"blend", &VelmoBrushParams::blend, -1.0f},
    {"dilution", &VelmoBrushParams::dilution, -1.0f},
    {"persistence", &VelmoBrushParams::persistence, -1.0f},
    {"airbrush_rate", &VelmoBrushParams::airbrush_rate, -1.0f},
};

// Bitwise, so that -0.0 and NaN also show as changes.
bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string CurveText(const float (&points)[16][2], uint32_t first, uint32_t end) {
    std::string text;
    for (uint32_t i = first; i < end && i < 16; ++i) {
        text += (i > first ? " (" : "(") + FloatText(points[i][0]) + ", " + FloatText(points[i][1]) + ")";
    }
    return text;
}

// The curve's valid points, then any slot past them that is not zero: a
// record may carry points its count does not cover, and the host gets them.
void AddCurve(std::vector<FieldText>& fields, const std::string& name, const float (&points)[16][2], uint32_t count) {
    if (count != 0) {
        fields.push_back({name, std::to_string(count) + " points " + CurveText(points, 0, count)});
    }
    // With a count of 0 and slot 1 the last one in use, there is no plain curve entry, `end` stops
    // at 2, and slots 0 and 1 are listed as beyond the count.
    uint32_t end = 16;
    while (end > count && SameFloat(points[end - 1][0], 0.0f) && SameFloat(points[end - 1][1], 0.0f)) --end;
    if (end > count) fields.push_back({name + "_beyond_count", CurveText(points, count, end)});
}

}  // namespace

std::vector<FieldText> ChangedFields(const VelmoBrushParams& p) {
    std::vector<FieldText> fields;
    for (const FloatField& field : kFloatFields) {
        float value = p.*field.member;
        if (!SameFloat(value, field.default_value)) fields.push_back({field.name, FloatText(value)});
    }
    AddCurve(fields, "size_curve", p.size_curve, p.size_curve_count);
    AddCurve(fields, "opacity_curve", p.opacity_curve, p.opacity_curve_count);
    // The integer defaults are 0 for follow_stroke, -1 for reserved and this build's own record
    // size for struct_size.
    if (p.follow_stroke != 0) fields.push_back({"follow_stroke", std::to_string(p.follow_stroke)});
    if (p.reserved != -1) fields.push_back({"reserved", std::to_string(p.reserved)});
    if (p.struct_size != sizeof(VelmoBrushParams)) fields.push_back({"struct_size", std::to_string(p.struct_size)});
    return fields;
}

std::string ChangedFieldsText(const VelmoBrushParams& p) {
    std::string text;
    for (const FieldText& field : ChangedFields(p)) text += "  " + field.name + ": " + field.value + "\n";
    return text;
}
