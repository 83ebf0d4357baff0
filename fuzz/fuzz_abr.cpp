// ReadAbrFile, then the mapping of every preset, record and tip it found,
// with their descriptors, tips and patterns decoded: a refusal names its
// fault in one of the reader's wordings, and every brush is a sound record
// whose planes match their flags.
#include <string>

#include "common/import_limits.h"
#include "fuzz_support.h"
#include "paintop_import/photoshop/abr_file.h"
#include "paintop_import/photoshop/map_abr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmo;
    AbrFile file;
    if (const ReadResult read = ReadAbrFile({data, size}, file); !read) {
        fuzz::Require(read.status == VELMO_ERR_FORMAT, "a refusal that is not a format error");
        fuzz::Require(read.message.starts_with("not a Photoshop brush file: ") ||
                          read.message.starts_with("Photoshop brush version "),
                      "a refusal without its wording");
        return 0;
    }
    fuzz::Require(file.tips.size() <= kMaxAbrEntries && file.patterns.size() <= kMaxAbrEntries,
                  "more tips or patterns than the limit");
    std::vector<ImportedBrush> brushes;
    ImportContext context;
    MapAbrFile(context, file, "input", brushes);
    fuzz::Require(brushes.size() <= kMaxAbrPresets, "more brushes than the limit");
    for (const ImportedBrush& brush : brushes) {
        fuzz::CheckBrush(brush);
        fuzz::Require(brush.tip.width <= int32_t(kMaxTipSide) && brush.tip.height <= int32_t(kMaxTipSide),
                      "a tip past the tip ceiling");
    }
    return 0;
}
