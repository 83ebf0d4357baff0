// paintop_import's import slot through its table, as a host calls it.  The
// first byte picks the extension (its value modulo 6: kpp, bundle, gih,
// gbr, vbr, myb); the rest is written to a file of that name.
#include "fuzz_support.h"
#include "hostile_fixtures.h"
#include "plugin_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmo;
    if (size == 0) return 0;
    const std::string name =
        std::string("input.") + hostile::kPaintopExtensions[data[0] % hostile::kPaintopExtensionCount];
    const std::string path = fuzz::WriteScratch(name, {data + 1, size - 1});
    fuzz::ImportThroughTable(*ImportTable(), path.c_str());
    return 0;
}
