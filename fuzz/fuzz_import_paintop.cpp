// paintop_import's import slot through its table, as a host calls it.  The
// first byte picks the extension (its value modulo 9: kpp, bundle, gih,
// gbr, vbr, myb, abr, brushset, brush); the rest is written to a file of
// that name.  Presets and the ZIPs (bundles and Procreate files) are
// mutated through their structure, the rest byte by byte.
#include <cstring>

#include "common/plugin_frame.h"
#include "fuzz_support.h"
#include "hostile_fixtures.h"
#include "structure_mutators.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace {

constexpr uint8_t kPresetSelector = 0;    // "kpp"
constexpr uint8_t kBundleSelector = 1;    // "bundle"
constexpr uint8_t kBrushSetSelector = 7;  // "brushset"
constexpr uint8_t kBrushSelector = 8;     // "brush"

bool IsZipSelector(uint8_t selector) {
    return selector == kBundleSelector || selector == kBrushSetSelector || selector == kBrushSelector;
}

// The extension an input's first byte picks.
uint8_t Selector(uint8_t first) { return uint8_t(first % hostile::kPaintopExtensionCount); }

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned int seed) {
    using namespace velmo::fuzz;
    if (size < 2 || max_size < 2) return LLVMFuzzerMutate(data, size, max_size);
    const uint8_t selector = Selector(data[0]);
    if (selector == kPresetSelector)
        return 1 + MutatePresetFileInPlace(data + 1, size - 1, max_size - 1, seed, LLVMFuzzerMutate);
    if (IsZipSelector(selector))
        return 1 + MutateBundleInPlace(data + 1, size - 1, max_size - 1, seed, LLVMFuzzerMutate);
    return LLVMFuzzerMutate(data, size, max_size);
}

extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t* first, size_t first_size, const uint8_t* second,
                                            size_t second_size, uint8_t* out, size_t max_size, unsigned int seed) {
    using namespace velmo::fuzz;
    if (first_size < 2 || second_size < 2 || max_size < 2 || Selector(first[0]) != Selector(second[0])) return 0;
    const std::span<const uint8_t> one(first + 1, first_size - 1), two(second + 1, second_size - 1);
    size_t crossed = 0;
    if (Selector(first[0]) == kPresetSelector) crossed = CrossPresetFilesInto(one, two, out + 1, max_size - 1, seed);
    if (IsZipSelector(Selector(first[0]))) crossed = CrossBundlesInto(one, two, out + 1, max_size - 1, seed);
    if (crossed == 0) return 0;
    out[0] = first[0];
    return crossed + 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmo;
    if (size == 0) return 0;
    const std::string name =
        std::string("input.") + hostile::kPaintopExtensions[data[0] % hostile::kPaintopExtensionCount];
    const std::string path = fuzz::WriteScratch(name, {data + 1, size - 1});
    fuzz::ImportThroughTable(*ImportTable(), path.c_str());
    return 0;
}
