// Stands in for the property-list reader until it lands; removed then.
#include "paintop_import/procreate/brush_archive.h"

namespace velmo {

ReadResult ReadBrushArchive(std::span<const uint8_t>, ArchivedBrush&) {
    return FormatError("property lists are not read yet");
}

ReadResult ReadBrushSetList(std::span<const uint8_t>, BrushSetList&) {
    return FormatError("property lists are not read yet");
}

}  // namespace velmo
