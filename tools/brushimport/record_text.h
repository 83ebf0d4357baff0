// Brush records as readable text.
#pragma once

#include <string>

#include "velmo_brush_plugin.h"

// "Pen", "Brush", ... or the number for an unknown kind.
std::string KindName(uint32_t kind);

// The shortest text that reads back as the same float.
std::string FloatText(float value);

// One line per field that differs from the record's defaults, "  field: value\n",
// curves as point lists; the name, planes and notes are left to the caller.
std::string ChangedFieldsText(const VelmoBrushParams& params);
