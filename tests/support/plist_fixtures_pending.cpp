// Stands in for the property-list fixture writer until it lands; removed then.
#include "plist_fixtures.h"

namespace velmo::fixtures {

std::vector<uint8_t> MakeBrushArchive(const ArchiveKeys&, PlistForm) { return {}; }

std::vector<uint8_t> MakeBrushSetPlist(const std::string&, const std::vector<std::string>&, PlistForm) { return {}; }

}  // namespace velmo::fixtures
