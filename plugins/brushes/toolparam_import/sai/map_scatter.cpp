// A SAI 2 "[Parameters]" scatter brush to one brush; its tip is the bitmap
// of the same stem beside the tool file.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "common/paths.h"
#include "common/platform.h"
#include "toolparam_import/sai/sai_mapping.h"
#include "toolparam_import/sai/sai_resources.h"
#include "toolparam_import/sai/shape_texture.h"

namespace velmo {

// Starts the brush over, then lets the file's keys replace defaults. Nothing is reported as a
// failure: settings with no exact match, or a missing tip, leave a note and the brush is still
// usable as a round dab.
void MapScatterParameters(WorkAllowance& work, const IniDocument& document, std::string_view tool_path,
                          ImportedBrush& brush) {
    VelmoBrushParams& params = brush.params;
    ResetBrushParams(params);
    brush.tip.clear();
    brush.texture.clear();

    const std::string stem = FileStemOf(tool_path);
    StoreName(params, stem);  // the host's path is UTF-8 already
    params.kind = VELMO_KIND_BRUSH;

    params.opacity = IniReadFloat(document, "opacity", 100.0f) / 100.0f;
    // The key test keeps the reset value when the key is absent. The 25 applies only when the key
    // is there without a usable number.
    if (IniHasKey(document, "spacing")) params.spacing = IniReadFloat(document, "spacing", 25.0f) / 100.0f;
    if (IniHasKey(document, "scattering")) {
        // The fraction is doubled for the record: a scattering of 50 is stored as 1.0.
        params.scatter = IniReadFloat(document, "scattering", 0.0f) / 100.0f * 2.0f;
    }
    if (IniHasKey(document, "sizejitter")) params.size_jitter = IniReadFloat(document, "sizejitter", 0.0f) / 100.0f;
    if (IniHasKey(document, "anglejitter")) {
        params.angle_jitter = IniReadFloat(document, "anglejitter", 0.0f) / 100.0f;
    }

    // An absent key counts as 1, so such files get the note as well. Values other than 1 and 2
    // leave a fixed tip without one.
    const int32_t angle_control = IniReadInt(document, "anglecontrol", 1);
    if (angle_control == 2) {
        params.follow_stroke = 1;
    } else if (angle_control == 1) {
        AddNote(params, "SAI's automatic tip angle came over as a fixed tip");
    }
    params.angle = IniReadFloat(document, "angle", 0.0f);
    const float scaling = IniReadFloat(document, "scaling", 100.0f);

    // This must follow the scattering key, since the note is only worth giving when there is some
    // scatter.
    if (IniReadInt(document, "alldirscattering", 1) == 0 && params.scatter > 0.0f) {
        AddNote(params, "scatter across the stroke only was thrown in every direction");
    }
    if (IniReadInt(document, "gaussiandistribution", 0) != 0) {
        AddNote(params, "gaussian scatter falloff dropped, scatter is uniform");
    }
    // No grain is loaded for these brushes, so the strength is zeroed to agree with the cleared
    // texture plane.
    params.texture_strength = 0.0f;

    const std::string tip_path = JoinPath(ParentFolderOf(tool_path), stem + ".bmp");
    // A missing bitmap and one that fails to load end in the same note. The tip has to be loaded
    // before its sides can be measured.
    if (FileExists(tip_path) && LoadShapeTip(work, tip_path, brush, false)) {
        const float side = float(std::max(brush.tip.width, brush.tip.height));
        // The longer side is the base size. A 200 by 120 tip at scaling 50 gives 100, or 200 when
        // useoriginalsize is set.
        const float size = IniReadInt(document, "useoriginalsize", 0) == 0 ? side * scaling / 100.0f : side;
        // A scaling near the float's ceiling makes no size: the default stays.
        if (std::isfinite(size)) params.size = size;
    } else {
        AddNote(params, "no \"" + stem + ".bmp\" beside the ini: round dab used");
    }
}

}  // namespace velmo
