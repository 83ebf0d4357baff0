// Property lists, binary ("bplist00") or XML, read into one flat table of
// objects.  Arrays and dictionaries hold the numbers of their members in
// that table rather than the members, as the binary form stores them, so a
// list that refers to one object many times (or to itself) costs no more
// than its bytes: whoever walks the table bounds its own depth.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/read_result.h"

namespace velmo {

enum class PlistKind : uint8_t {
    Null,        // the binary form's null and fill bytes
    Boolean,     // `integer` 1 or 0
    Integer,     // `integer`
    Real,        // `real`
    Date,        // `real`: seconds from 2001-01-01 00:00 UTC
    Data,        // `text`: the raw bytes
    String,      // `text`: UTF-8
    Uid,         // `uid`: a keyed archive's reference to one of its objects
    Array,       // `members`: the elements (a binary set reads as an array)
    Dictionary,  // `members`: key, value, key, value...; every key a String
};

struct PlistObject {
    PlistKind kind = PlistKind::Null;
    int64_t integer = 0;
    double real = 0.0;
    uint64_t uid = 0;
    std::string text;
    std::vector<uint32_t> members;  // numbers of objects in the same table
};

struct PropertyList {
    std::vector<PlistObject> objects;
    uint32_t top = 0;  // the list's outermost value
};

// Reads a binary list (by its "bplist" magic) or an XML one.  An XML
// dictionary whose one key is "CF$UID" with an integer value is the XML form
// of a reference and reads as a Uid.  Fails with a message when the bytes
// are neither, are damaged, or pass a limit (import_limits.h); no DTD or
// entity declaration is processed.
ReadResult ReadPropertyList(std::span<const uint8_t> bytes, PropertyList& list);

// The value stored under `key` in `dictionary`, or null when there is none
// or `dictionary` is not a dictionary.
const PlistObject* FindPlistValue(const PropertyList& list, const PlistObject& dictionary, std::string_view key);

}  // namespace velmo
