// ReadParametricBrush, then the mapping of what it read: a refusal always
// names its fault, and an accepted brush keeps the format's ranges and
// arrives as a finite, tipless record.
#include <cmath>
#include <string_view>

#include "common/import_limits.h"
#include "fuzz_support.h"
#include "paintop_import/gimp/parametric_brush.h"

// Reads the input as a parametric brush, checks the parsed values against the format's ranges,
// then maps them and checks the resulting record. A refusal must carry its reason and ends the run
// before the mapping, so MapParametricBrush sees only a radius and spike count already found in
// range.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmo;
    ParametricBrush source;
    if (const ReadResult read = ReadParametricBrush({data, size}, source); !read) {
        // The prefix is exactly 29 characters long, so a longer message is one with some reason
        // after it.
        fuzz::Require(read.status == VELMO_ERR_FORMAT && read.message.starts_with("not a GIMP parametric brush: ") &&
                          read.message.size() > 29,
                      "a refusal without a reason");
        return 0;
    }
    fuzz::Require(size <= kMaxParametricBrushBytes, "a file over the size limit was read");
    fuzz::Require(source.radius >= 0 && source.radius <= 32767, "a radius outside 0 to 32767");
    fuzz::Require(source.spikes >= 2 && source.spikes <= 20, "a spike count outside 2 to 20");
    // The comparison is strict because a file holds more than its name; it also catches an empty
    // input that was accepted.
    fuzz::Require(source.name.size() < size, "a name longer than the file");

    ImportedBrush brush;
    MapParametricBrush(source, "dir/input.vbr", brush);
    fuzz::CheckBrush(brush);
    const VelmoBrushParams& p = brush.params;
    fuzz::Require(p.has_tip == 0 && brush.tip.empty(), "a parametric brush with a tip plane");
    fuzz::Require(std::isfinite(p.size) && p.size >= 0, "a size that is not a finite length");
    fuzz::Require(std::isfinite(p.spacing) && std::isfinite(p.hardness) && std::isfinite(p.angle),
                  "a field that is not a finite number");
    fuzz::Require(p.roundness >= 0.05f && p.roundness <= 1.0f, "a roundness outside 1/20 to 1");
    return 0;
}
