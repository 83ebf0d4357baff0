#include "krita_driver.h"

namespace velmo {

// Presets are not read yet: a kpp fails like an unknown extension.
int32_t ImportPresetFile(std::string_view, std::span<const uint8_t>, ImportResult&, std::string& message) {
    message = "not a file this plugin reads (kpp, bundle, gih, gbr)";
    return VELMO_ERR_FORMAT;
}

}  // namespace velmo
