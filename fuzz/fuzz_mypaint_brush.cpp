// ReadMyPaintBrush on both forms, then the mapping of what it read: a
// refusal always names its fault in one of the two wordings, and an
// accepted brush arrives as a finite, tipless record within its ranges.
#include <cmath>
#include <string>

#include "common/import_limits.h"
#include "fuzz_support.h"
#include "paintop_import/mypaint/map_mypaint.h"
#include "paintop_import/mypaint/mypaint_brush.h"

// Parses the input into a MyPaintBrush, checks what the parser let through, then maps it to a
// brush record and checks the numbers that come out. A refusal ends the run early, so the mapping
// is reached only with finite base values and curves of an accepted length.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmo;
    MyPaintBrush source;
    if (const ReadResult read = ReadMyPaintBrush({data, size}, source); !read) {
        fuzz::Require(read.status == VELMO_ERR_FORMAT, "a refusal that is not a format error");
        fuzz::Require(
            read.message.starts_with("not a MyPaint brush: ") || read.message.starts_with("MyPaint brush version "),
            "a refusal without its wording");
        return 0;
    }
    fuzz::Require(size <= kMaxMyPaintBrushBytes, "a file over the size limit was read");
    for (const MyPaintSettingValue& setting : source.settings) {
        fuzz::Require(std::isfinite(setting.base), "a base value that is not finite");
        // One point spans no segment, so a curve is either absent or has at least two.
        for (const auto& [input, curve] : setting.inputs) {
            fuzz::Require(curve.empty() || (curve.size() >= 2 && curve.size() <= kMaxMyPaintCurvePoints),
                          "a curve of one point, or past the limit");
        }
    }

    ImportedBrush brush;
    MapMyPaintBrush(source, "input", {}, brush);
    fuzz::CheckBrush(brush);
    const VelmoBrushParams& p = brush.params;
    fuzz::Require(p.has_tip == 0 && brush.tip.empty() && p.has_texture == 0, "a MyPaint brush with a plane");
    // The bounds fit a diameter: radii of 0.2 to 1000, doubled, give 0.4 to 2000.
    fuzz::Require(p.size >= 0.4f && p.size <= 2000.0f, "a size outside MyPaint's radius range");
    fuzz::Require(p.opacity >= 0 && p.opacity <= 1 && p.flow >= 0 && p.flow <= 1, "opacity or flow outside 0 to 1");
    fuzz::Require(p.hardness >= 0 && p.hardness <= 1, "a hardness outside 0 to 1");
    fuzz::Require(p.roundness > 0 && p.roundness <= 1, "a roundness outside 0 to 1");
    // The range is half open because an ellipse turned by 180 degrees looks unturned: 180 has to
    // arrive as 0.
    fuzz::Require(p.angle >= 0 && p.angle < 180, "an angle outside a half turn");
    // Spacing has no range here and scatter no upper bound, so both need isfinite. The plain range
    // checks already stop NaN, since comparisons with it are false.
    fuzz::Require(std::isfinite(p.spacing) && std::isfinite(p.scatter) && p.scatter >= 0,
                  "a spacing or scatter that is not a finite number");
    fuzz::Require(p.size_jitter >= 0 && p.size_jitter <= 1 && p.angle_jitter >= 0 && p.angle_jitter <= 1,
                  "a jitter outside 0 to 1");
    return 0;
}
