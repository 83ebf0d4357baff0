// Property lists and keyed archives written by code, binary ("bplist00")
// or XML, for the Procreate reader's and mapping's tests and the fuzz seeds.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace velmo::fixtures {

// A reference to nothing: the archive's UID 0, "not set".
struct UnsetValue {};
// A curve object ("ValkyrieMagnitudinalCurve") whose "points" array holds
// "{x, y}" strings.
struct CurveValue {
    std::vector<std::pair<double, double>> points;
};
// A root key's value: a real number, an integer, a boolean, a string
// (archived as its own object, referred to by UID), a curve, or unset.
using ArchiveValue = std::variant<double, int64_t, bool, std::string, CurveValue, UnsetValue>;
using ArchiveKeys = std::vector<std::pair<std::string, ArchiveValue>>;

enum class PlistForm { Binary, Xml };

// A keyed archive whose root ("$top" "root") is a "SilicaBrush" object
// holding `keys` in order.
std::vector<uint8_t> MakeBrushArchive(const ArchiveKeys& keys, PlistForm form);

// brushset.plist: a dictionary with "name" and "brushes" (an array of
// strings), not a keyed archive.
std::vector<uint8_t> MakeBrushSetPlist(const std::string& name, const std::vector<std::string>& brushes,
                                       PlistForm form);

}  // namespace velmo::fixtures
