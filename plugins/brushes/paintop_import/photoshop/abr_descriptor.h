// The action descriptor that holds a Photoshop brush file's presets: a
// tree of typed items, read with bounded depth, counts and string lengths.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/read_result.h"

namespace velmo {

enum class DescriptorType : uint8_t {
    Object,  // "Objc", "GlbO": `class_id` and `items`
    List,    // "VlLs": `list`
    Number,  // "doub", "long", "comp"
    Unit,    // "UntF", "UnFl": `unit` and `number`
    Text,    // "TEXT": `text` in UTF-8
    Enum,    // "enum": `unit` is the enumeration's type, `text` its value
    Bool,    // "bool": `number` 0 or 1
    Other,   // class, alias, raw data and references: read past, not kept
};

struct DescriptorItem;

struct DescriptorValue {
    DescriptorType type = DescriptorType::Other;
    // Set once the value was read to its end; a descriptor cut short by a
    // failure keeps what it read before, with this still false.
    bool complete = false;
    double number = 0.0;
    std::string unit;
    std::string text;
    std::string class_id;
    std::vector<DescriptorItem> items;
    std::vector<DescriptorValue> list;
};

struct DescriptorItem {
    std::string key;
    DescriptorValue value;
};

// Reads the "desc" section: a u32 version, then the root descriptor.  A
// refusal is a format error whose message says why, in words that follow
// "not a Photoshop brush file: "; `root` then keeps every value read before
// the failure (with `complete` false on those it was inside).
ReadResult ReadDescriptorSection(std::span<const uint8_t> section, DescriptorValue& root);

// The item `key` of an object, or null.
const DescriptorValue* FindItem(const DescriptorValue& object, std::string_view key);
// A number, unit or bool item's value, or `fallback` when absent or of another type.
double NumberItem(const DescriptorValue& object, std::string_view key, double fallback);
bool FlagItem(const DescriptorValue& object, std::string_view key);
// A text or enum item's text, or empty.
std::string_view TextItem(const DescriptorValue& object, std::string_view key);

}  // namespace velmo
