// DecodeBmp over whole files.
#include "common/import_limits.h"
#include "fuzz_support.h"
#include "toolparam_import/sai/bmp_reader.h"

// Starts the plane as a one-pixel sentinel holding 42, so a refusal that wrote to it is caught; an
// accepted bitmap must leave a non-empty plane with sides within kMaxBitmapSide.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmo;
    GrayPlane plane{1, 1, {42}};
    if (DecodeBmp({data, size}, plane)) {
        fuzz::Require(!plane.empty(), "a decoded bitmap is empty");
        fuzz::CheckPlane(plane, kMaxBitmapSide);
    } else {
        fuzz::Require(plane.width == 1 && plane.height == 1 && plane.pixels.size() == 1 && plane.pixels[0] == 42,
                      "a refused bitmap touched the plane");
    }
    return 0;
}
