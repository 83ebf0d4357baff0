/*
 * Turns trees of PlistNode values into property-list bytes and builds such trees for keyed
 * archives. BrushArchiveNode flattens root keys into an object array whose entries refer to one
 * another by UID, and WritePlist serializes that or another tree. For the binary form it counts
 * the objects first to fix the reference width, lets BinaryWriter encode each value into its own
 * buffer, then has BinaryPlistOfObjects lay the buffers out with offsets and trailer. The XML form
 * is written recursively into one string.
 */
#include "plist_fixtures.h"

#include <bit>
#include <cstdio>

namespace velmo::fixtures {

namespace {

using Bytes = std::vector<uint8_t>;
using Kind = PlistNode::Kind;

void AppendBig(Bytes& out, uint64_t value, uint32_t width) {
    // Testing before decrementing lets the unsigned index run from width - 1 down to 0 without
    // wrapping. Bytes above `width` are dropped, so the caller must pick a width that holds the
    // value.
    for (uint32_t i = width; i-- > 0;) out.push_back(uint8_t(value >> (8 * i)));
}

// Only powers of two are returned, because integer markers store the width as its base-2
// logarithm. 255 takes 1 byte, 256 takes 2 and 65536 takes 4.
uint32_t WidthOf(uint64_t value) {
    if (value < 0x100) return 1;
    if (value < 0x10000) return 2;
    if (value < 0x100000000) return 4;
    return 8;
}

// ---- binary ---------------------------------------------------------------

// A marker with its count: in the low four bits, or 15 there and an
// integer object after.
void AppendMarker(Bytes& out, uint8_t high, uint64_t count) {
    // A count of 15 must already take the long form, since 15 in the low bits is what announces
    // it. With high 5, a count of 14 gives 5E, 15 gives 5F 10 0F, and 300 gives 5F 11 01 2C.
    if (count < 15) {
        out.push_back(uint8_t(high << 4 | count));
        return;
    }
    out.push_back(uint8_t(high << 4 | 0x0F));
    const uint32_t width = WidthOf(count);
    // For a power of two, the number of trailing zero bits is its logarithm: widths 1, 2, 4 and 8
    // give 0, 1, 2 and 3.
    out.push_back(uint8_t(0x10 | std::countr_zero(width)));
    AppendBig(out, count, width);
}

// UTF-8 to UTF-16 units; the fixtures write only sound UTF-8.
std::vector<uint16_t> Utf16Of(const std::string& text) {
    std::vector<uint16_t> units;
    for (size_t i = 0; i < text.size();) {
        const uint8_t lead = uint8_t(text[i]);
        // The lead byte alone tells the length of the sequence. The loop below then reads that
        // many bytes without a bounds check, which is why the text must not end inside a sequence.
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask drops the length bits of the lead byte, and each following byte adds six bits.
        // C3 A9 starts as 3 and becomes 3 * 64 + 0x29 = 0xE9.
        uint32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (int j = 1; j < length; ++j) code = code << 6 | (uint8_t(text[i + size_t(j)]) & 0x3F);
        i += size_t(length);
        // Code points past 16 bits become a surrogate pair. For U+1F600 the remainder is 0xF600,
        // whose upper bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
        if (code >= 0x10000) {
            units.push_back(uint16_t(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(uint16_t(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            units.push_back(uint16_t(code));
        }
    }
    return units;
}

struct BinaryWriter {
    // An object's position here is the number that containers use to refer to it, so entries must
    // not be reordered or removed once added.
    std::vector<Bytes> objects;
    uint32_t reference_width = 1;

    // Numbers every value depth-first: the count decides the reference width
    // before anything is encoded.
    static size_t CountObjects(const PlistNode& node) {
        // Each key counts as an object because Write stores it as a separate string, without
        // sharing equal ones. This sum has to match the number of Add calls in Write: a dictionary
        // of two scalar entries gives 1 + 2 + 2 = 5.
        size_t count = 1 + node.keys.size();
        for (const PlistNode& item : node.items) count += CountObjects(item);
        return count;
    }

    uint64_t Add(Bytes bytes) {
        objects.push_back(std::move(bytes));
        return objects.size() - 1;
    }

    // The marker counts bytes for ASCII text but UTF-16 units otherwise, so a lone U+00E9 is
    // written as 61 00 E9 with a count of one.
    uint64_t String(const std::string& text) {
        Bytes out;
        bool ascii = true;
        for (const char c : text) ascii = ascii && uint8_t(c) < 0x80;
        if (ascii) {
            AppendMarker(out, 0x5, text.size());
            out.insert(out.end(), text.begin(), text.end());
        } else {
            const std::vector<uint16_t> units = Utf16Of(text);
            AppendMarker(out, 0x6, units.size());
            for (const uint16_t unit : units) AppendBig(out, unit, 2);
        }
        return Add(std::move(out));
    }

    // Encodes a node and whatever it contains, and returns the node's object number for its parent
    // to store. reference_width must be final before the first call, because containers write
    // their references at that width straight away.
    uint64_t Write(const PlistNode& node) {
        Bytes out;
        switch (node.kind) {
            case Kind::Boolean:
                out.push_back(node.boolean ? 0x09 : 0x08);
                return Add(std::move(out));
            case Kind::Integer: {
                // Negative values take 8 bytes; others the fewest of 1, 2, 4, 8.
                const uint32_t width = node.integer < 0 ? 8 : WidthOf(uint64_t(node.integer));
                out.push_back(uint8_t(0x10 | std::countr_zero(width)));
                AppendBig(out, uint64_t(node.integer), width);
                return Add(std::move(out));
            }
            case Kind::Real:
            case Kind::Date:
                // The low digit 3 in both markers is the logarithm of 8 bytes. A date differs from
                // a real only in its marker.
                out.push_back(node.kind == Kind::Real ? 0x23 : 0x33);
                AppendBig(out, std::bit_cast<uint64_t>(node.real), 8);
                return Add(std::move(out));
            case Kind::Data:
                AppendMarker(out, 0x4, node.text.size());
                out.insert(out.end(), node.text.begin(), node.text.end());
                return Add(std::move(out));
            case Kind::String:
                return String(node.text);
            case Kind::Uid: {
                const uint32_t width = WidthOf(node.uid);
                // A UID marker holds the width minus one, not its logarithm, so a 4-byte UID
                // starts with 83.
                out.push_back(uint8_t(0x80 | (width - 1)));
                AppendBig(out, node.uid, width);
                return Add(std::move(out));
            }
            case Kind::Array:
            case Kind::Dictionary: {
                // The container's number comes first, its members' after.
                const uint64_t index = Add({});
                std::vector<uint64_t> keys, items;
                // A dictionary needs at least as many keys as items. Each key is numbered just
                // before its value, so the key and value numbers of a container are gathered in
                // two lists.
                for (size_t i = 0; i < node.items.size(); ++i) {
                    if (node.kind == Kind::Dictionary) keys.push_back(String(node.keys[i]));
                    items.push_back(Write(node.items[i]));
                }
                AppendMarker(out, node.kind == Kind::Array ? 0xA : 0xD, node.items.size());
                // The marker counts pairs, and the key references all come before the value
                // references. An array has no keys, so this loop adds nothing for it.
                for (const uint64_t key : keys) AppendBig(out, key, reference_width);
                for (const uint64_t item : items) AppendBig(out, item, reference_width);
                // The slot is found again by index because nested Add calls may have moved the
                // vector's storage, which would leave a reference taken earlier dangling.
                objects[index] = std::move(out);
                return index;
            }
        }
        return 0;
    }
};

// ---- XML ------------------------------------------------------------------

std::string Escaped(const std::string& text) {
    // Working one character at a time means the ampersands that the replacements add are not
    // escaped again. Quotes stay as they are, since the results are used as element content and
    // not in attributes.
    std::string out;
    for (const char c : text) {
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else {
            out += c;
        }
    }
    return out;
}

std::string Base64(const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Going through uint8_t stops bytes from 0x80 up from being sign-extended into the other
        // bits of the group.
        uint32_t group = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) group |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) group |= uint8_t(bytes[i + 2]);
        out += digits[group >> 18 & 63];
        out += digits[group >> 12 & 63];
        // Missing bytes count as zero bits and their digits turn into padding: the single byte
        // 0x61 gives digits 24 and 16, then two equals signs.
        out += i + 1 < bytes.size() ? digits[group >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? digits[group & 63] : '=';
    }
    return out;
}

// Seconds from 2001-01-01 as "YYYY-MM-DDTHH:MM:SSZ" (whole seconds).
std::string DateText(double seconds_since_2001) {
    const int64_t seconds = int64_t(seconds_since_2001) + 978307200;  // from 1970
    int64_t days = seconds / 86400, rest = seconds % 86400;
    // The remainder is negative before 1970, so a day is borrowed. One second before 1970 becomes
    // day -1 with 86399 seconds, that is 23:59:59 on 31 December 1969.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil date from days since 1970-01-01 (proleptic Gregorian).
    days += 719468;
    // An era is 400 years or 146097 days, counted from 1 March so that a leap day falls at the end
    // of its year. Subtracting 146096 first makes the division round down for negative days. For
    // 2001-01-01 the shifted day is 730791, which gives era 5 and day 306 of it.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t day_of_era = days - era * 146097;
    const int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    // Months run from March as 0, and five of them span 153 days. Day 306 gives month 10, and the
    // next lines turn that into day 1 of January.
    const int64_t shifted_month = (5 * day_of_year + 2) / 153;
    const int64_t day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
    const int64_t month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
    // January and February belong to the year that began the March before, so they add one: 0 + 5
    // * 400 + 1 = 2001.
    const int64_t year = year_of_era + era * 400 + (month <= 2);
    char text[128];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(rest / 3600),
                  static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
    return text;
}

std::string RealText(double value) {
    char text[40];
    // Seventeen significant digits are enough to read the same double back, at the price of long
    // text: 0.1 is written as 0.10000000000000001.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Appends the node at `depth` tabs and recurses one level deeper for members. Each branch ends its
// own last line, so a parent can add its closing tag directly.
void WriteXml(const PlistNode& node, int depth, std::string& out) {
    const std::string indent(size_t(depth), '\t');
    switch (node.kind) {
        case Kind::Boolean:
            out += indent + (node.boolean ? "<true/>\n" : "<false/>\n");
            return;
        case Kind::Integer:
            out += indent + "<integer>" + std::to_string(node.integer) + "</integer>\n";
            return;
        case Kind::Real:
            out += indent + "<real>" + RealText(node.real) + "</real>\n";
            return;
        case Kind::Date:
            out += indent + "<date>" + DateText(node.real) + "</date>\n";
            return;
        case Kind::Data:
            out += indent + "<data>\n" + indent + Base64(node.text) + "\n" + indent + "</data>\n";
            return;
        case Kind::String:
            out += indent + "<string>" + Escaped(node.text) + "</string>\n";
            return;
        case Kind::Uid:
            out += indent + "<dict>\n" + indent + "\t<key>CF$UID</key>\n" + indent + "\t<integer>" +
                   std::to_string(node.uid) + "</integer>\n" + indent + "</dict>\n";
            return;
        case Kind::Array:
        case Kind::Dictionary: {
            const char* tag = node.kind == Kind::Array ? "array" : "dict";
            if (node.items.empty()) {
                out += indent + "<" + tag + "/>\n";
                return;
            }
            out += indent + "<" + tag + ">\n";
            for (size_t i = 0; i < node.items.size(); ++i) {
                if (node.kind == Kind::Dictionary) out += indent + "\t<key>" + Escaped(node.keys[i]) + "</key>\n";
                WriteXml(node.items[i], depth + 1, out);
            }
            out += indent + "</" + tag + ">\n";
            return;
        }
    }
}

std::string PointText(std::pair<double, double> point) {
    char text[80];
    // Six decimals are kept, so 0.5 and 0.4 become "{0.500000, 0.400000}" and finer differences
    // between points are lost.
    std::snprintf(text, sizeof text, "{%f, %f}", point.first, point.second);
    return text;
}

// The list runs from the class itself to its ancestors and must not be empty, as its first entry
// is also stored as the class name.
PlistNode ClassNode(const std::vector<std::string>& classes) {
    std::vector<PlistNode> names;
    for (const std::string& name : classes) names.push_back(PlistString(name));
    return PlistDictionary({{"$classes", PlistArray(std::move(names))}, {"$classname", PlistString(classes[0])}});
}

}  // namespace

PlistNode PlistBool(bool value) {
    PlistNode node;
    node.kind = Kind::Boolean;
    node.boolean = value;
    return node;
}
PlistNode PlistInteger(int64_t value) {
    PlistNode node;
    node.kind = Kind::Integer;
    node.integer = value;
    return node;
}
PlistNode PlistReal(double value) {
    PlistNode node;
    node.kind = Kind::Real;
    node.real = value;
    return node;
}
PlistNode PlistDate(double seconds) {
    // A date shares the `real` field with real numbers, and only the kind tells them apart.
    PlistNode node = PlistReal(seconds);
    node.kind = Kind::Date;
    return node;
}
PlistNode PlistData(const std::string& bytes) {
    PlistNode node;
    node.kind = Kind::Data;
    node.text = bytes;
    return node;
}
PlistNode PlistString(const std::string& text) {
    PlistNode node;
    node.kind = Kind::String;
    node.text = text;
    return node;
}
PlistNode PlistUid(uint64_t uid) {
    PlistNode node;
    node.kind = Kind::Uid;
    node.uid = uid;
    return node;
}
PlistNode PlistArray(std::vector<PlistNode> items) {
    PlistNode node;
    node.kind = Kind::Array;
    node.items = std::move(items);
    return node;
}
PlistNode PlistDictionary(std::vector<std::pair<std::string, PlistNode>> entries) {
    PlistNode node;
    node.kind = Kind::Dictionary;
    // Keys and items grow together, which keeps them equally long as the writers need. Order and
    // duplicate keys are kept.
    for (auto& [key, value] : entries) {
        node.keys.push_back(key);
        node.items.push_back(std::move(value));
    }
    return node;
}

// Both widths are taken as given, and the objects are not inspected. An offset too large for
// `offset_width` loses its high bytes, so width 1 holds offsets up to 255.
std::vector<uint8_t> BinaryPlistOfObjects(const std::vector<std::vector<uint8_t>>& objects, uint64_t top,
                                          uint8_t offset_width, uint8_t reference_width) {
    Bytes out = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<uint64_t> offsets;
    for (const Bytes& object : objects) {
        // Offsets count from the start of the file, so the first object sits at 8, right after the
        // magic.
        offsets.push_back(out.size());
        out.insert(out.end(), object.begin(), object.end());
    }
    const uint64_t table = out.size();
    for (const uint64_t offset : offsets) AppendBig(out, offset, offset_width);
    // The trailer has to be exactly 32 bytes, because readers find it from the end of the file: 6
    // zeros, 2 width bytes and three 8-byte numbers.
    out.insert(out.end(), 6, 0);
    out.push_back(offset_width);
    out.push_back(reference_width);
    AppendBig(out, objects.size(), 8);
    AppendBig(out, top, 8);
    AppendBig(out, table, 8);
    return out;
}

std::vector<uint8_t> WritePlist(const PlistNode& top, PlistForm form) {
    if (form == PlistForm::Xml) {
        std::string out =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n";
        WriteXml(top, 0, out);
        out += "</plist>\n";
        return Bytes(out.begin(), out.end());
    }
    BinaryWriter writer;
    writer.reference_width = WidthOf(BinaryWriter::CountObjects(top));
    writer.Write(top);
    // 8 bytes of magic plus the objects is where the offset table starts. No object begins beyond
    // that point, so a width that holds it holds each offset. The top is number 0 because Write
    // numbers a container before its members.
    size_t size = 8;
    for (const Bytes& object : writer.objects) size += object.size();
    return BinaryPlistOfObjects(writer.objects, 0, uint8_t(WidthOf(size)), uint8_t(writer.reference_width));
}

PlistNode BrushArchiveNode(const ArchiveKeys& keys) {
    // $objects: "$null", the root, then each key's objects as they come,
    // then the classes.  References to the classes are filled in at the end.
    std::vector<PlistNode> objects = {PlistString("$null"), PlistDictionary({})};
    std::vector<std::pair<std::string, PlistNode>> root;
    // Positions of the objects whose class reference is still 0. The class objects come last, so
    // their numbers are unknown until the keys are done.
    std::vector<size_t> curve_objects, array_objects;
    for (const auto& [key, value] : keys) {
        PlistNode stored;
        if (const double* real = std::get_if<double>(&value)) {
            stored = PlistReal(*real);
        } else if (const int64_t* integer = std::get_if<int64_t>(&value)) {
            stored = PlistInteger(*integer);
        } else if (const bool* flag = std::get_if<bool>(&value)) {
            stored = PlistBool(*flag);
        } else if (const std::string* text = std::get_if<std::string>(&value)) {
            // The size before the push is the index the new object will get. The first string of
            // an archive gets UID 2, after "$null" and the root.
            stored = PlistUid(objects.size());
            objects.push_back(PlistString(*text));
        } else if (const CurveValue* curve = std::get_if<CurveValue>(&value)) {
            // The curve, its NSMutableArray of points, then the point strings.
            stored = PlistUid(objects.size());
            curve_objects.push_back(objects.size());
            // The numbers rely on the push order below. A curve at 2 has its array at 3 and its
            // points from 4 on, so nothing may be added in between.
            objects.push_back(PlistDictionary({{"$class", PlistUid(0)}, {"points", PlistUid(objects.size() + 1)}}));
            array_objects.push_back(objects.size());
            std::vector<PlistNode> points;
            for (size_t i = 0; i < curve->points.size(); ++i) points.push_back(PlistUid(objects.size() + 1 + i));
            objects.push_back(PlistDictionary({{"$class", PlistUid(0)}, {"NS.objects", PlistArray(points)}}));
            for (const auto& point : curve->points) objects.push_back(PlistString(PointText(point)));
        } else {
            // UID 0 points at "$null", so the key is present but refers to no value.
            stored = PlistUid(0);
        }
        root.emplace_back(key, std::move(stored));
    }
    const uint64_t brush_class = objects.size();
    objects.push_back(ClassNode({"SilicaBrush", "NSObject"}));
    // The curve and array classes are added once and shared by all curves, and are left out when
    // there are none.
    if (!curve_objects.empty()) {
        const uint64_t curve_class = objects.size();
        objects.push_back(ClassNode({"ValkyrieMagnitudinalCurve", "NSObject"}));
        const uint64_t array_class = objects.size();
        objects.push_back(ClassNode({"NSMutableArray", "NSArray", "NSObject"}));
        // Item 0 is the "$class" entry only because it was listed first when these dictionaries
        // were built; another order would overwrite a different reference.
        for (const size_t at : curve_objects) objects[at].items[0].uid = curve_class;
        for (const size_t at : array_objects) objects[at].items[0].uid = array_class;
    }
    root.insert(root.begin(), {"$class", PlistUid(brush_class)});
    // Replaces the placeholder at index 1, the place that "$top" refers to below.
    objects[1] = PlistDictionary(std::move(root));
    return PlistDictionary({{"$version", PlistInteger(100000)},
                            {"$archiver", PlistString("NSKeyedArchiver")},
                            {"$top", PlistDictionary({{"root", PlistUid(1)}})},
                            {"$objects", PlistArray(std::move(objects))}});
}

std::vector<uint8_t> MakeBrushArchive(const ArchiveKeys& keys, PlistForm form) {
    return WritePlist(BrushArchiveNode(keys), form);
}

std::vector<uint8_t> MakeBrushSetPlist(const std::string& name, const std::vector<std::string>& brushes,
                                       PlistForm form) {
    std::vector<PlistNode> items;
    for (const std::string& brush : brushes) items.push_back(PlistString(brush));
    return WritePlist(PlistDictionary({{"name", PlistString(name)}, {"brushes", PlistArray(std::move(items))}}), form);
}

}  // namespace velmo::fixtures
