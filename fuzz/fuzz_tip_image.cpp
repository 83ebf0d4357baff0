// The image readers of tips and patterns: LoadTipImage over GIMP brushes,
// hoses and PNG tips, and the pattern reader over GIMP patterns and PNG.
// The first byte picks the reader (its value modulo 4: gbr, gih, png tip,
// pattern) and, from its top bit, the colour-as-mask reading; the rest is
// the file.
#include <string>

#include "common/import_limits.h"
#include "fuzz_support.h"
#include "paintop_import/gimp/gimp_brush.h"
#include "paintop_import/krita/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmo;
    if (size == 0) return 0;
    static const char* const kNames[] = {"tip.gbr", "tip.gih", "tip.png"};
    const uint8_t selector = data[0] % 4;
    // The top two bits choose how colour and alpha become coverage.
    const TipCoverage coverage = TipCoverage((data[0] >> 6) % 3);
    const std::span<const uint8_t> file(data + 1, size - 1);

    WorkAllowance work;  // holds nothing back, as for any reader called on its own
    GrayPlane plane;
    if (selector == 3) {
        if (DecodePatternImage(work, file, plane)) fuzz::Require(!plane.empty(), "a loaded pattern is empty");
        fuzz::CheckPlane(plane, INT32_MAX);
        return 0;
    }
    std::string name;
    int32_t tip_count = -1;
    if (const ReadResult read = LoadTipImage(work, kNames[selector], file, plane, &name, &tip_count, coverage); read) {
        fuzz::Require(!plane.empty(), "a loaded tip is empty");
        fuzz::CheckPlane(plane, selector == 2 ? INT32_MAX : int32_t(kMaxTipSide));
        // A hose may say it holds no tips at all: its count clamps to 0..4096.
        fuzz::Require(tip_count >= 0 && tip_count <= 4096, "tip count outside 0..4096");
    } else {
        fuzz::CheckPlane(plane, INT32_MAX);
    }
    return 0;
}
