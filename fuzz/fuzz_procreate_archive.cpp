// The property-list reader and both flattenings on the same bytes: a
// refusal is a format error with its message and leaves nothing behind; a
// list read is a table whose every reference names one of its objects, and
// an archive read gives finite numbers and curves within their ceilings.
#include <cmath>

#include "common/import_limits.h"
#include "fuzz_support.h"
#include "paintop_import/procreate/brush_archive.h"
#include "paintop_import/procreate/property_list.h"

namespace {

using namespace velmo;

// Shared by the three readers below, so each refusal is held to the same status and a non-empty
// message.
void CheckRefusal(const ReadResult& result) {
    fuzz::Require(result.status == VELMO_ERR_FORMAT && !result.message.empty(), "a refusal without its message");
}

// Checks the flat object table that members refer to by index. Only the range of an index is
// checked, so a list whose references form a cycle passes.
void CheckList(const PropertyList& list) {
    fuzz::Require(!list.objects.empty() && list.objects.size() <= kMaxPropertyListObjects,
                  "a list read with no object, or past the object ceiling");
    fuzz::Require(list.top < list.objects.size(), "a top object outside the table");
    for (const PlistObject& object : list.objects) {
        const bool dictionary = object.kind == PlistKind::Dictionary;
        // A dictionary stores keys and values in the same member array, so its ceiling is doubled:
        // 3 entries take up 6 members.
        fuzz::Require(object.members.size() <= (dictionary ? 2u : 1u) * kMaxPropertyListEntries,
                      "an array or dictionary past the entry ceiling");
        fuzz::Require(object.members.empty() || object.kind == PlistKind::Array || dictionary,
                      "members on a value that holds none");
        fuzz::Require(!dictionary || object.members.size() % 2 == 0, "a dictionary key without its value");
        fuzz::Require(object.text.size() <= kMaxPropertyListStringBytes, "a string past the length ceiling");
        for (size_t i = 0; i < object.members.size(); ++i) {
            fuzz::Require(object.members[i] < list.objects.size(), "a member outside the table");
            // Keys sit at even positions, each followed by its value. The range check above must
            // come first, because the member is used as an index here.
            if (dictionary && i % 2 == 0) {
                fuzz::Require(list.objects[object.members[i]].kind == PlistKind::String,
                              "a dictionary key that is not a string");
            }
        }
    }
}

// Adds up the bytes the brush gave out (keys, texts and curve points) and holds the total to the
// flattening ceiling. The values in numbers are not counted, only their keys.
void CheckBrush(const ArchivedBrush& brush) {
    uint64_t given = 0;
    for (const auto& [key, value] : brush.numbers) {
        fuzz::Require(std::isfinite(value), "a number that is not finite");
        given += key.size();
    }
    for (const auto& [key, text] : brush.texts) given += key.size() + text.size();
    for (const auto& [key, curve] : brush.curves) {
        fuzz::Require(curve.size() <= kMaxCurvePointsParsed, "a curve past the point ceiling");
        for (const auto& [x, y] : curve) fuzz::Require(std::isfinite(x) && std::isfinite(y), "a point not finite");
        // sizeof does not evaluate its operand, so curve[0] is fine even for an empty curve.
        given += key.size() + curve.size() * sizeof(curve[0]);
    }
    for (const std::string& key : brush.unset) given += key.size();
    // Keys repeated in the root count once per repetition there, once here.
    fuzz::Require(given <= kMaxArchiveFlattenedBytes, "an archive that gave more than its ceiling");
}

}  // namespace

// Runs the list reader and then both flattenings on the same raw bytes, not on the parsed list.
// The first result is kept because it bounds the other two: bytes refused as a list must be
// refused by both flattenings as well.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    PropertyList list;
    const ReadResult read = ReadPropertyList(bytes, list);
    if (read) {
        fuzz::Require(size <= kMaxPropertyListBytes, "a list over the size ceiling was read");
        CheckList(list);
    } else {
        CheckRefusal(read);
        fuzz::Require(list.objects.empty(), "a refused list left objects behind");
    }

    ArchivedBrush brush;
    const ReadResult archive = ReadBrushArchive(bytes, brush);
    // Reads as an implication: if the archive was accepted, the list must have been too. The
    // reverse is allowed, since a sound list need not describe a brush.
    fuzz::Require(read || !archive, "an archive read from bytes that are no list");
    if (archive) {
        CheckBrush(brush);
    } else {
        CheckRefusal(archive);
        fuzz::Require(brush.numbers.empty() && brush.texts.empty() && brush.curves.empty() && brush.unset.empty(),
                      "a refused archive left values behind");
    }

    BrushSetList set;
    const ReadResult set_read = ReadBrushSetList(bytes, set);
    fuzz::Require(read || !set_read, "a set's list read from bytes that are no list");
    // An accepted set list has no further checks; only a refusal is examined, for its message and
    // for names left behind.
    if (!set_read) {
        CheckRefusal(set_read);
        fuzz::Require(set.name.empty() && set.brushes.empty(), "a refused set's list left names behind");
    }
    return 0;
}
