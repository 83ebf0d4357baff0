// Brush records as readable text.
#pragma once

#include <string>
#include <vector>

#include "common/velmo_brush_plugin.h"

// "Pen", "Brush", ... or the number for an unknown kind.
std::string KindName(uint32_t kind);

// The shortest text that reads back as the same float.
std::string FloatText(float value);

// A field that differs from the record's defaults, with its value as text;
// a curve's value is its point count and point list.
struct FieldText {
    std::string name;
    std::string value;
};

// Every field that differs from the record's defaults, apart from the name,
// kind, plane flags and notes, which each reader of a record shows its own way.
std::vector<FieldText> ChangedFields(const VelmoBrushParams& params);

// One line per field that differs from the record's defaults, "  field: value\n",
// curves as point lists; the name, planes and notes are left to the caller.
std::string ChangedFieldsText(const VelmoBrushParams& params);
