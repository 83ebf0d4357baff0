// toolparam_import's import slot through its table, as a host calls it.
// The first byte picks where the rest is written (its value modulo the
// number of places): a tool file inside a SAI installation whose lists
// stay intact, or a list or bitmap that replaces one of a second
// installation.
#include "common/plugin_frame.h"
#include "fuzz_support.h"
#include "hostile_fixtures.h"
#include "sai_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmo;
    if (size == 0) return 0;
    static const fixtures::SaiTree tools;
    static const fixtures::SaiTree inputs;
    const size_t place = data[0] % hostile::kToolparamPlaceCount;
    const fixtures::SaiTree& tree = place < hostile::kToolparamToolPlaces ? tools : inputs;
    const std::string path = tree.Write(hostile::kToolparamPlaces[place], fixtures::Bytes(data + 1, data + size));
    fuzz::ImportThroughTable(*ImportTable(), path.c_str());
    return 0;
}
