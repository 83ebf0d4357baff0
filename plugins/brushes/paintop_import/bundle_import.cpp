#include "krita_driver.h"

namespace velmo {

// Bundles are not read yet: a bundle fails like an unknown extension.
int32_t ImportBundle(std::string_view, std::span<const uint8_t>, ImportResult&, std::string& message) {
    message = "not a file this plugin reads (kpp, bundle, gih, gbr)";
    return VELMO_ERR_FORMAT;
}

}  // namespace velmo
