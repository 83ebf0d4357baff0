// What a Procreate brush's archive and a brush set's list hold, as the
// mapping reads them.  Brush.archive is a keyed archive (a property list,
// binary or XML, whose objects refer to each other by number); its root
// object's values are flattened here into plain numbers, texts and curves,
// so the mapping never walks the object graph.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/read_result.h"

namespace velmo {

// One curve's points, as "{x, y}" strings in the archive, in stored order.
using ArchivedCurve = std::vector<std::pair<double, double>>;

struct ArchivedBrush {
    // Keys of the root object whose values are numbers or booleans (true
    // is 1, false 0).
    std::map<std::string, double, std::less<>> numbers;
    // Keys whose values are strings, or references to strings.
    std::map<std::string, std::string, std::less<>> texts;
    // Keys whose values refer to curve objects with a "points" array.
    std::map<std::string, ArchivedCurve, std::less<>> curves;
    // Keys that refer to nothing (reference 0, "not set").
    std::vector<std::string> unset;
};

// Reads Brush.archive's bytes.  Fails with a message when the bytes are not
// a property list, the list is not a keyed archive, or a limit is passed;
// values of kinds the mapping has no use for are left out silently.
ReadResult ReadBrushArchive(std::span<const uint8_t> bytes, ArchivedBrush& brush);

// brushset.plist: the set's name and its brushes' folder names (UUIDs) in
// the order Procreate shows them.
struct BrushSetList {
    std::string name;
    std::vector<std::string> brushes;
};
ReadResult ReadBrushSetList(std::span<const uint8_t> bytes, BrushSetList& list);

}  // namespace velmo
