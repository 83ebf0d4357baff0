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

// ---- any property list, for the reader's own tests -----------------------

// One value of a property list written by hand.  A dictionary's keys and
// values are `keys` and `items`, pair by pair; an array's elements are
// `items`.  A Uid is written as the binary form's UID object, or in XML as
// the one-key "CF$UID" dictionary that stands for one.
struct PlistNode {
    enum class Kind { Boolean, Integer, Real, Date, Data, String, Uid, Array, Dictionary };
    Kind kind = Kind::Boolean;
    bool boolean = false;
    int64_t integer = 0;
    double real = 0.0;  // Real, and Date as seconds from 2001-01-01 00:00 UTC
    std::string text;   // String (UTF-8), Data (raw bytes)
    uint64_t uid = 0;
    std::vector<std::string> keys;
    std::vector<PlistNode> items;
};
PlistNode PlistBool(bool value);
PlistNode PlistInteger(int64_t value);
PlistNode PlistReal(double value);
PlistNode PlistDate(double seconds);
PlistNode PlistData(const std::string& bytes);
PlistNode PlistString(const std::string& text);
PlistNode PlistUid(uint64_t uid);
PlistNode PlistArray(std::vector<PlistNode> items);
PlistNode PlistDictionary(std::vector<std::pair<std::string, PlistNode>> entries);

// The list whose top value is `top`.  Binary: "bplist00", every value as
// its own object (dictionary keys too) in depth-first order from the top,
// object references and offsets as narrow as the count and size allow, then
// the offset table and the 32-byte trailer.  XML: the usual prolog, the
// document type and <plist version="1.0">, tab-indented.
std::vector<uint8_t> WritePlist(const PlistNode& top, PlistForm form);

// A binary list from objects encoded by hand, each one's bytes from its
// marker: "bplist00", the objects in order, the offset table of
// `offset_width`-byte big-endian offsets, and the trailer (6 zero bytes,
// `offset_width`, `reference_width`, then the object count, `top` and the
// table's offset as 8-byte big-endian numbers).
std::vector<uint8_t> BinaryPlistOfObjects(const std::vector<std::vector<uint8_t>>& objects, uint64_t top,
                                          uint8_t offset_width = 1, uint8_t reference_width = 1);

// The keyed archive MakeBrushArchive writes, as a value for WritePlist,
// for tests that change it before writing.
PlistNode BrushArchiveNode(const ArchiveKeys& keys);

}  // namespace velmo::fixtures
