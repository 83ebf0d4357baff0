// A MyPaint brush's settings to one Velmo brush: kind, size and opacity by
// pressure, flow, spacing, the elliptical dab, scatter, jitter and smudge,
// with a short note for each family of settings the record cannot carry.
#pragma once

#include <optional>
#include <string_view>

#include "common/brush_record.h"
#include "paintop_import/krita/preset_xml.h"
#include "paintop_import/mypaint/mypaint_brush.h"

namespace velmo {

// What a Krita preset of the MyPaint engine sets beside the brush it holds;
// each value given replaces the brush's own base value, as Krita sets it.
struct MyPaintPresetOverrides {
    std::optional<double> diameter;  // replaces 2 exp(base radius) as the size before pressure
    bool eraser_mode = false;        // makes the brush an eraser
    std::optional<double> hardness;  // "MyPaint/hardness": the hardness
    std::optional<double> opacity;   // "MyPaint/opcity": opaque
    std::optional<double> offset;    // "MyPaint/Offset": offset_by_random
};

// Never fails.  The brush has no tip or texture plane: Velmo draws its own
// round dab, as MyPaint does.
void MapMyPaintBrush(const MyPaintBrush& source, std::string_view name, const MyPaintPresetOverrides& overrides,
                     ImportedBrush& brush);

// A Krita preset of the "mypaintbrush" engine: the brush in its "MyPaint/json"
// setting (Base64), named `name`.  A preset whose brush does not read keeps
// MyPaint's defaults and says so in a note.
void MapMyPaintPreset(const PresetSettings& xml, std::string_view name, ImportedBrush& brush);

}  // namespace velmo
