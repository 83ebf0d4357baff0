// ExtractPresetXml over whole preset files.  Mutations go into the preset
// text and are written back compressed with true checksums, so they reach
// the text's reading rather than stopping at its stream.
#include <string_view>

#include "fuzz_support.h"
#include "import_limits.h"
#include "preset_container.h"
#include "structure_mutators.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned int seed) {
    return velmo::fuzz::MutatePresetFileInPlace(data, size, max_size, seed, LLVMFuzzerMutate);
}

extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t* first, size_t first_size, const uint8_t* second,
                                            size_t second_size, uint8_t* out, size_t max_size, unsigned int seed) {
    return velmo::fuzz::CrossPresetFilesInto({first, first_size}, {second, second_size}, out, max_size, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmo;
    PresetText xml;
    xml.text = "untouched";
    if (ExtractPresetXml({data, size}, xml)) {
        fuzz::Require(xml.text.size() <= kMaxPresetTextBytes, "a preset text above the ceiling");
    } else {
        fuzz::Require(xml.text == "untouched" && xml.inflated.empty(), "a failed extraction changed its output");
    }
    return 0;
}
