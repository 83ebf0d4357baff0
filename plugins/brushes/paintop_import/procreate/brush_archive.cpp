#include "paintop_import/procreate/brush_archive.h"

#include <cmath>
#include <optional>

#include "common/import_limits.h"
#include "common/number_text.h"
#include "paintop_import/procreate/property_list.h"

namespace velmo {

namespace {

// UIDs may use all 64 bits.
std::string Number(uint64_t value) { return std::to_string(value); }

// A keyed archive: the list, and its "$objects" array, which the archive's
// references (UIDs) number into.
struct Archive {
    const PropertyList& list;
    const PlistObject& objects;
    ReadResult result;
    uint64_t steps = 0;      // references followed, keys and curve points looked at so far
    uint64_t flattened = 0;  // bytes of texts and points given so far

    bool Fail(std::string message) {
        result = FormatError(std::move(message));
        return false;
    }

    bool Step(uint64_t count) {
        steps += count;
        if (steps <= kMaxArchiveSteps) return true;
        return Fail("the archive takes more than " + Number(kMaxArchiveSteps) + " steps to read");
    }

    // FindPlistValue, with the keys it may look at counted as steps.
    bool Find(const PlistObject& dictionary, std::string_view key, const PlistObject*& out) {
        out = nullptr;
        if (!Step(dictionary.members.size() / 2 + 1)) return false;
        out = FindPlistValue(list, dictionary, key);
        return true;
    }

    // Counts `size` more bytes given to the mapping.
    bool Give(uint64_t size) {
        flattened += size;
        if (flattened <= kMaxArchiveFlattenedBytes) return true;
        return Fail("the archive gives more than " + Number(kMaxArchiveFlattenedBytes) + " bytes of values");
    }

    // `value` itself, or for a reference the object it names, followed
    // through references to references up to the nesting ceiling.  A
    // reference outside "$objects" or one that loops fails the archive;
    // reference 0 ("$null") gives null with no failure.
    bool Resolve(const PlistObject* value, const PlistObject*& out) {
        out = value;
        uint64_t seen[kMaxPropertyListDepth];
        uint32_t chain = 0;
        while (out->kind == PlistKind::Uid) {
            const uint64_t uid = out->uid;
            if (uid == 0) {
                out = nullptr;
                return true;
            }
            if (uid >= objects.members.size()) {
                return Fail("the archive refers to object " + Number(uid) + " of " + Number(objects.members.size()));
            }
            for (uint32_t i = 0; i < chain; ++i) {
                if (seen[i] == uid) return Fail("the archive's references loop at object " + Number(uid));
            }
            if (!Step(1)) return false;
            if (chain == kMaxPropertyListDepth) {
                return Fail("the archive's references nest deeper than " + Number(kMaxPropertyListDepth));
            }
            seen[chain++] = uid;
            out = &list.objects[objects.members[size_t(uid)]];
        }
        return true;
    }

    // A string, inline or an NSString object ("NS.string"); null for
    // anything else.
    bool Text(const PlistObject* value, const std::string*& out) {
        out = nullptr;
        if (!Resolve(value, value)) return false;
        if (value == nullptr) return true;
        if (value->kind == PlistKind::Dictionary) {
            const PlistObject* inner = nullptr;
            if (!Find(*value, "NS.string", inner)) return false;
            if (inner == nullptr || !Resolve(inner, value) || value == nullptr) return result.ok();
        }
        if (value->kind == PlistKind::String) out = &value->text;
        return true;
    }

    // The "points" of a curve object: an array, or an NSArray object whose
    // "NS.objects" holds it, of "{x, y}" strings.  Empty when the object is
    // no curve or a point does not read.
    bool Curve(const PlistObject& object, std::optional<ArchivedCurve>& curve) {
        const PlistObject* points = nullptr;
        if (!Find(object, "points", points)) return false;
        if (points == nullptr || !Resolve(points, points) || points == nullptr) return result.ok();
        if (points->kind == PlistKind::Dictionary) {
            const PlistObject* inner = nullptr;
            if (!Find(*points, "NS.objects", inner)) return false;
            if (inner == nullptr || !Resolve(inner, points) || points == nullptr) return result.ok();
        }
        if (points->kind != PlistKind::Array || points->members.size() > kMaxCurvePointsParsed) return true;
        // Every point looked at is a step, read or not: a curve whose last
        // point does not read gives nothing, and many keys may name it.
        if (!Step(points->members.size())) return false;
        ArchivedCurve read;
        read.reserve(points->members.size());
        for (const uint32_t member : points->members) {
            const std::string* text = nullptr;
            if (!Text(&list.objects[member], text)) return false;
            std::pair<double, double> point;
            if (text == nullptr || !ParsePoint(*text, point)) return true;
            read.push_back(point);
        }
        if (!Give(read.size() * sizeof(read[0]))) return false;
        curve = std::move(read);
        return true;
    }

    // "{x, y}": braces, two decimal numbers and a comma, blanks anywhere
    // between them.
    static bool ParsePoint(std::string_view text, std::pair<double, double>& point) {
        if (text.size() > kMaxCurvePointTextBytes) return false;
        const size_t open = text.find('{'), comma = text.find(',', open), close = text.find('}', comma);
        if (open == std::string_view::npos || comma == std::string_view::npos || close == std::string_view::npos) {
            return false;
        }
        auto number = [](std::string_view part, double& out) {
            while (!part.empty() && (part.front() == ' ' || part.front() == '\t')) part.remove_prefix(1);
            if (part.empty()) return false;
            const char c = part.front();
            if (!(c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9'))) return false;
            out = ReadDecimalPrefix(part);
            return std::isfinite(out);
        };
        return number(text.substr(open + 1, comma - open - 1), point.first) &&
               number(text.substr(comma + 1, close - comma - 1), point.second);
    }

    // One value of the root object, filed by its kind.
    bool Flatten(const std::string& key, const PlistObject& stored, ArchivedBrush& brush) {
        if (!Give(key.size())) return false;
        if (stored.kind == PlistKind::Uid && stored.uid == 0) {
            brush.unset.push_back(key);
            return true;
        }
        const PlistObject* value = nullptr;
        if (!Resolve(&stored, value)) return false;
        if (value == nullptr) return true;
        switch (value->kind) {
            case PlistKind::Boolean:
            case PlistKind::Integer:
                brush.numbers[key] = double(value->integer);
                return true;
            case PlistKind::Real:
                // An infinite or NaN value is no setting anybody chose.
                if (std::isfinite(value->real)) brush.numbers[key] = value->real;
                return true;
            case PlistKind::String:
                if (!Give(value->text.size())) return false;
                brush.texts[key] = value->text;
                return true;
            case PlistKind::Dictionary: {
                const std::string* text = nullptr;
                const PlistObject* inner = nullptr;
                if (!Find(*value, "NS.string", inner)) return false;
                if (inner != nullptr) {
                    if (!Text(value, text)) return false;
                    if (text == nullptr) return true;
                    if (!Give(text->size())) return false;
                    brush.texts[key] = *text;
                    return true;
                }
                std::optional<ArchivedCurve> curve;
                if (!Curve(*value, curve)) return false;
                if (curve) brush.curves[key] = std::move(*curve);
                return true;
            }
            default:
                return true;  // data, dates, arrays: nothing the mapping reads
        }
    }
};

}  // namespace

ReadResult ReadBrushArchive(std::span<const uint8_t> bytes, ArchivedBrush& brush) {
    brush = {};
    PropertyList list;
    ReadResult read = ReadPropertyList(bytes, list);
    if (!read) return read;
    const PlistObject& top = list.objects[list.top];
    const PlistObject* objects = FindPlistValue(list, top, "$objects");
    const PlistObject* top_keys = FindPlistValue(list, top, "$top");
    if (objects == nullptr || objects->kind != PlistKind::Array || top_keys == nullptr) {
        return FormatError("the property list is not a keyed archive");
    }
    Archive archive{list, *objects, {}};
    const PlistObject* root = FindPlistValue(list, *top_keys, "root");
    if (root == nullptr || root->kind != PlistKind::Uid) return FormatError("the keyed archive has no root object");
    if (!archive.Resolve(root, root)) return archive.result;
    if (root == nullptr || root->kind != PlistKind::Dictionary) {
        return FormatError("the keyed archive's root is not an object");
    }
    for (size_t i = 0; i + 1 < root->members.size(); i += 2) {
        const std::string& key = list.objects[root->members[i]].text;
        if (key == "$class") continue;
        if (!archive.Flatten(key, list.objects[root->members[i + 1]], brush)) {
            brush = {};
            return archive.result;
        }
    }
    return ReadSucceeded();
}

ReadResult ReadBrushSetList(std::span<const uint8_t> bytes, BrushSetList& set) {
    set = {};
    PropertyList list;
    ReadResult read = ReadPropertyList(bytes, list);
    if (!read) return read;
    const PlistObject& top = list.objects[list.top];
    if (top.kind != PlistKind::Dictionary) return FormatError("the brush set's list is not a dictionary");
    const PlistObject* name = FindPlistValue(list, top, "name");
    if (name != nullptr && name->kind == PlistKind::String) set.name = name->text;
    const PlistObject* brushes = FindPlistValue(list, top, "brushes");
    if (brushes == nullptr) return ReadSucceeded();
    if (brushes->kind != PlistKind::Array) {
        set = {};
        return FormatError("the brush set's \"brushes\" is not an array");
    }
    // Entries that are not strings name no folder and are passed over.
    uint64_t given = set.name.size();
    for (const uint32_t member : brushes->members) {
        const PlistObject& entry = list.objects[member];
        if (entry.kind != PlistKind::String) continue;
        given += entry.text.size();
        if (given > kMaxArchiveFlattenedBytes) {
            set = {};
            return FormatError("the brush set's list gives more than " + Number(kMaxArchiveFlattenedBytes) +
                               " bytes of names");
        }
        set.brushes.push_back(entry.text);
    }
    return ReadSucceeded();
}

}  // namespace velmo
