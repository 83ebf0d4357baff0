#include "paintop_import/gimp/bare_tip.h"

#include <algorithm>
#include <string>

#include "common/paths.h"
#include "paintop_import/gimp/gimp_brush.h"

namespace velmo {

ReadResult ImportBareTip(WorkAllowance& work, std::string_view path, std::span<const uint8_t> bytes,
                         ImportedBrush& brush) {
    ResetBrushParams(brush.params);
    std::string name;
    int32_t tip_count = 1, frame = 0;
    // GIMP paints a colour brush with its own colours, its alpha the coverage.
    ReadResult read =
        LoadTipImage(work, FileNameOf(path), bytes, brush.tip, &name, &tip_count, TipCoverage::ColourAlpha, &frame);
    if (!read) return read;
    if (name.empty()) name = FileStemOf(path);
    StoreName(brush.params, name);
    brush.params.kind = VELMO_KIND_BRUSH;
    brush.params.has_tip = 1;
    brush.params.size = float(std::max(brush.tip.width, brush.tip.height));
    // The header's spacing is in percent of the tip's size, as the record's is
    // in fractions of it.
    if (const auto percent = GimpTipSpacing(FileNameOf(path), bytes)) brush.params.spacing = float(*percent) / 100.0f;
    if (frame > 0) {
        AddNote(brush.params, "a hose of " + DecimalText(tip_count) + " tips: tip " + DecimalText(frame + 1) +
                                  ", the first that is not blank, is used");
    } else if (tip_count > 1) {
        AddNote(brush.params, "a hose of " + DecimalText(tip_count) + " tips: the first one is used");
    }
    AddNote(brush.params,
            "a bare tip file carries only its spacing: size is the tip's own, the rest are Velmo's "
            "defaults");
    return ReadSucceeded();
}

}  // namespace velmo
