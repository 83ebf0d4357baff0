/*
 * Reads a property list, binary or XML, into one flat list of objects in which arrays and
 * dictionaries name their members by index, a dictionary as alternating keys and values. The
 * leading bytes choose the form. The binary reader checks the trailer, then reads each object at
 * the offset the table gives, and checks dictionary keys last. The XML reader descends recursively
 * and appends each container before its children. Both readers return false on failure and leave
 * the message in their `result`; the public entry point then empties the list, so a caller never
 * gets half of one.
 */
#include "paintop_import/procreate/property_list.h"

#include <bit>
#include <cstring>
#include <utility>

#include "common/import_limits.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/xml_entities.h"

namespace velmo {

namespace {

// Object numbers and UIDs may use all 64 bits.
std::string Number(uint64_t value) { return std::to_string(value); }

// The list's own text as a message quotes it: a damaged file can make an
// element's name or a number megabytes long.
std::string Quoted(std::string_view text) {
    // Text of exactly the limit is quoted whole. When the cut would fall on the second byte of a
    // two-byte character, it moves back one, so that the character is left out entirely.
    if (text.size() <= kMaxQuotedListTextBytes) return std::string(text);
    size_t cut = size_t(kMaxQuotedListTextBytes);
    while (cut > 0 && (static_cast<uint8_t>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    return std::string(text.substr(0, cut)) + "...";
}

ReadResult TooManyObjects() {
    return FormatError("the property list holds more than " + Number(kMaxPropertyListObjects) + " objects");
}
ReadResult TooManyEntries() {
    return FormatError("a property list array or dictionary holds more than " + Number(kMaxPropertyListEntries) +
                       " entries");
}
ReadResult TooLong() {
    return FormatError("a property list string or data is longer than " + Number(kMaxPropertyListStringBytes) +
                       " bytes");
}

// ---- the binary form ------------------------------------------------------
// "bplist00", the objects, the offset table (where each object starts), and
// a 32-byte trailer: 6 unused bytes, the offset table's and the object
// references' widths, the object count, the top object and where the
// offset table starts (each 8 bytes, big-endian).

constexpr uint64_t kBinaryHeaderBytes = 8;
constexpr uint64_t kTrailerBytes = 32;

// Reads `width` bytes, most significant first: 01 02 with width 2 gives 1 * 256 + 2 = 258. It
// checks no bounds, so callers make sure that `at + width` stays inside `bytes`.
uint64_t BigEndian(std::span<const uint8_t> bytes, uint64_t at, uint32_t width) {
    uint64_t value = 0;
    for (uint32_t i = 0; i < width; ++i) value = value << 8 | bytes[at + i];
    return value;
}

// Reads single objects out of the object area. Each method takes its position by reference and
// moves it past what it read, and keeps `at <= objects_end`, so that the unsigned `objects_end -
// at` cannot wrap. The fields are set once by ReadBinary from trailer values it has already
// checked.
struct BinaryReader {
    std::span<const uint8_t> bytes;
    uint64_t objects_end = 0;  // the offset table's start: no object reaches past it
    // The bound for each reference, so that members can be used as indices into the list without
    // another check.
    uint64_t object_count = 0;
    uint32_t reference_width = 0;
    // Holds the reason only after a method has returned false.
    ReadResult result;

    bool Fail(std::string message) {
        result = FormatError(std::move(message));
        return false;
    }
    bool Cut() { return Fail("a property list object runs past the object area"); }

    // The count in a marker's low four bits, or when they are all set, in
    // the integer object that follows the marker.
    bool Count(uint64_t& at, uint8_t low_bits, uint64_t& count) {
        // A marker 0x53 carries its count, 3, in itself. With 0x5F the count follows as an integer
        // object: 10 14 means a one-byte integer of 20.
        if (low_bits != 0x0F) {
            count = low_bits;
            return true;
        }
        if (at >= objects_end) return Cut();
        const uint8_t marker = bytes[at++];
        if ((marker & 0xF0) != 0x10 || (marker & 0x0F) > 3) return Fail("a property list count is not an integer");
        // The integer's low bits are the power of two of its width, so 0x11 is followed by two
        // bytes and 0x13 by eight.
        const uint32_t width = 1u << (marker & 0x0F);
        if (objects_end - at < width) return Cut();
        count = BigEndian(bytes, at, width);
        at += width;
        return true;
    }

    // `count` references of `reference_width` bytes at `at`, each naming
    // one of the objects.
    bool References(uint64_t& at, uint64_t count, std::vector<uint32_t>& out) {
        // The product cannot wrap because Object holds `count` to the entry limit before it calls
        // this. The test also comes before the reserve, so memory is taken only for references
        // that the file really has room for.
        if (objects_end - at < count * reference_width) return Cut();
        out.reserve(size_t(count));
        for (uint64_t i = 0; i < count; ++i) {
            const uint64_t reference = BigEndian(bytes, at, reference_width);
            at += reference_width;
            if (reference >= object_count) {
                return Fail("a property list object refers to object " + Number(reference) + " of " +
                            Number(object_count));
            }
            out.push_back(uint32_t(reference));
        }
        return true;
    }

    bool Payload(uint64_t& at, uint64_t length, std::string_view& payload) {
        // The limit comes before the bounds test so that an overlong string is reported as too
        // long, even where it also runs past the object area.
        if (length > kMaxPropertyListStringBytes) {
            result = TooLong();
            return false;
        }
        if (objects_end - at < length) return Cut();
        // Only a view into the file's bytes; Object copies or converts it into the object's own
        // text.
        payload = std::string_view(reinterpret_cast<const char*>(bytes.data() + at), size_t(length));
        at += length;
        return true;
    }

    // Reads the object that starts at `at`; `at` ends past it.
    bool Object(uint64_t& at, PlistObject& object) {
        if (at >= objects_end) return Cut();
        const uint8_t marker = bytes[at++];
        const uint8_t high = marker >> 4, low = marker & 0x0F;
        switch (high) {
            case 0x0:
                if (low == 0x08 || low == 0x09) {
                    object.kind = PlistKind::Boolean;
                    object.integer = low == 0x09;
                    return true;
                }
                // Only the marker is consumed and the object keeps its default kind. Its slot in
                // the list stays, so the numbers of the other objects still match.
                if (low == 0x00 || low == 0x0F) return true;  // null, fill
                break;
            case 0x1: {
                // 1, 2 and 4 bytes are unsigned, 8 signed; 16 hold an
                // unsigned value past the signed range, which saturates.
                if (low > 4) break;
                const uint32_t width = 1u << low;
                if (objects_end - at < width) return Cut();
                object.kind = PlistKind::Integer;
                if (width == 16) {
                    const uint64_t upper = BigEndian(bytes, at, 8), lower = BigEndian(bytes, at + 8, 8);
                    object.integer = upper != 0 || lower > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(lower);
                } else {
                    // One byte FF gives 255, while eight bytes FF give -1, because only the full
                    // width reaches the sign bit of the 64-bit value.
                    object.integer = int64_t(BigEndian(bytes, at, width));
                }
                at += width;
                return true;
            }
            case 0x2:
            case 0x3: {
                // The low bits are again the power of two of the width: reals take 4 or 8 bytes,
                // dates only 8.
                if (low != 2 && low != 3) break;
                if (high == 0x3 && low != 3) break;
                const uint32_t width = 1u << low;
                if (objects_end - at < width) return Cut();
                const uint64_t raw = BigEndian(bytes, at, width);
                at += width;
                object.kind = high == 0x3 ? PlistKind::Date : PlistKind::Real;
                // The raw bits are reinterpreted, not converted: 3F 80 00 00 is the float 1.0. A
                // date keeps its number in `real` too, as the XML form does, and only the kind
                // tells them apart.
                object.real = width == 4 ? double(std::bit_cast<float>(uint32_t(raw))) : std::bit_cast<double>(raw);
                return true;
            }
            case 0x4:
            case 0x5:
            case 0x6: {
                // Counts bytes for data and ASCII strings but two-byte units for UTF-16. A UTF-16
                // count already over the limit is not doubled, since a count of 2^63 would wrap to
                // a length of 0; Payload refuses it as it stands.
                uint64_t count = 0;
                if (!Count(at, low, count)) return false;
                // UTF-16 counts units of two bytes; the limit is on bytes.
                const uint64_t length = high == 0x6 ? (count > kMaxPropertyListStringBytes ? count : 2 * count) : count;
                std::string_view payload;
                if (!Payload(at, length, payload)) return false;
                object.kind = high == 0x4 ? PlistKind::Data : PlistKind::String;
                if (high == 0x6) {
                    object.text =
                        Utf16BigEndianToUtf8({reinterpret_cast<const uint8_t*>(payload.data()), payload.size()});
                } else if (high == 0x5) {
                    // Meant to be ASCII; a byte past it is taken as Latin-1,
                    // so that the text stays UTF-8.
                    for (const char c : payload) AppendUtf8(object.text, uint8_t(c));
                } else {
                    object.text.assign(payload);
                }
                return true;
            }
            case 0x8: {
                // Unlike integers, a UID stores its width less one: 0x80 is followed by one byte,
                // 0x81 by two.
                const uint32_t width = low + 1u;
                if (width > kMaxPropertyListReferenceBytes) {
                    return Fail("a property list UID is wider than " + Number(kMaxPropertyListReferenceBytes) +
                                " bytes");
                }
                if (objects_end - at < width) return Cut();
                object.kind = PlistKind::Uid;
                object.uid = BigEndian(bytes, at, width);
                at += width;
                return true;
            }
            case 0xA:
            case 0xC:
            case 0xD: {
                uint64_t count = 0;
                if (!Count(at, low, count)) return false;
                // Has to precede the reads of the references: it keeps `2 * count` and the byte
                // length from wrapping, and bounds the memory reserved for the members.
                if (count > kMaxPropertyListEntries) {
                    result = TooManyEntries();
                    return false;
                }
                object.kind = high == 0xD ? PlistKind::Dictionary : PlistKind::Array;
                if (high != 0xD) return References(at, count, object.members);
                // Keys first, then values; kept as pairs.
                std::vector<uint32_t> both;
                // With two entries the file holds k1 k2 v1 v2, and the loop below turns that into
                // k1 v1 k2 v2, the layout that FindPlistValue and the key check rely on.
                if (!References(at, 2 * count, both)) return false;
                object.members.reserve(both.size());
                for (uint64_t i = 0; i < count; ++i) {
                    object.members.push_back(both[size_t(i)]);
                    object.members.push_back(both[size_t(count + i)]);
                }
                return true;
            }
            default:
                break;
        }
        // Also reached by the breaks above, for a known type whose low bits name a width or value
        // that is not handled.
        return Fail("a property list object has the unknown type " + Number(marker));
    }
};

ReadResult ReadBinary(std::span<const uint8_t> bytes, PropertyList& list) {
    // Reads bytes 6 and 7 before the length check below; ReadPropertyList calls this only with at
    // least eight bytes.
    if (std::memcmp(bytes.data() + 6, "00", 2) != 0) {
        return FormatError("binary property list version \"" +
                           std::string(reinterpret_cast<const char*>(bytes.data() + 6), 2) + "\" is not read");
    }
    // Makes sure that the trailer can be read and starts past the header. Whether objects and
    // table fit between the two is tested once their sizes are known.
    if (bytes.size() < kBinaryHeaderBytes + 1 + kTrailerBytes) return FormatError("the property list is cut short");
    const uint64_t trailer = bytes.size() - kTrailerBytes;
    const uint32_t offset_width = bytes[trailer + 6];
    const uint32_t reference_width = bytes[trailer + 7];
    const uint64_t object_count = BigEndian(bytes, trailer + 8, 8);
    const uint64_t top = BigEndian(bytes, trailer + 16, 8);
    const uint64_t table = BigEndian(bytes, trailer + 24, 8);
    if (offset_width < 1 || offset_width > kMaxPropertyListReferenceBytes || reference_width < 1 ||
        reference_width > kMaxPropertyListReferenceBytes) {
        return FormatError("property list offsets and references must be 1 to " +
                           Number(kMaxPropertyListReferenceBytes) + " bytes wide");
    }
    if (object_count == 0) return FormatError("the property list holds no object");
    // Comes before the table check and the allocation, so that neither the sums and products there
    // nor the size of the list follow an unchecked 64-bit count. For 3 objects with one-byte
    // offsets and a trailer at 68, the table may then start from 8 + 3 = 11 up to 68 - 3 = 65.
    if (object_count > kMaxPropertyListObjects) return TooManyObjects();
    if (top >= object_count) return FormatError("the property list's top object is not one of its objects");
    // The offset table lies between the objects (at least one byte each)
    // and the trailer.
    if (table < kBinaryHeaderBytes + object_count || table > trailer || trailer - table < object_count * offset_width) {
        return FormatError("the property list's offset table lies outside the file");
    }

    BinaryReader reader{bytes, table, object_count, reference_width, {}};
    // One slot per object from the start, so that each lands at its own number and may refer to
    // objects that have not been read yet.
    list.objects.assign(size_t(object_count), {});
    list.top = uint32_t(top);
    // Objects never share bytes in a sound list; their lengths in all are
    // held to the object area, so overlapping ones cannot multiply the work.
    uint64_t object_bytes = 0;
    for (uint64_t i = 0; i < object_count; ++i) {
        const uint64_t start = BigEndian(bytes, table + i * offset_width, offset_width);
        if (start < kBinaryHeaderBytes || start >= table) {
            return FormatError("property list object " + Number(i) + " starts outside the object area");
        }
        uint64_t at = start;
        if (!reader.Object(at, list.objects[size_t(i)])) return reader.result;
        // With an object area of 20 bytes, two objects that both start at 8 and take 12 bytes add
        // up to 24 and are refused.
        object_bytes += at - start;
        if (object_bytes > table - kBinaryHeaderBytes) return FormatError("the property list's objects overlap");
    }
    // Done after all objects are read, since a key may be an object that comes later than its
    // dictionary. The pairs are complete here, because dictionaries take their members two at a
    // time.
    for (const PlistObject& object : list.objects) {
        if (object.kind != PlistKind::Dictionary) continue;
        for (size_t i = 0; i < object.members.size(); i += 2) {
            if (list.objects[object.members[i]].kind != PlistKind::String) {
                return FormatError("a property list dictionary has a key that is not a string");
            }
        }
    }
    return ReadSucceeded();
}

// ---- the XML form ---------------------------------------------------------

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Gives a view into `text`, which has to outlive it; text of blanks alone comes back empty.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsXmlSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsXmlSpace(text.back())) text.remove_suffix(1);
    return text;
}

// An integer as the XML form writes it: an optional sign, then decimal
// digits or "0x" and hexadecimal ones.  False when it is not one or does
// not fit 64 bits.
bool ParseXmlInteger(std::string_view text, int64_t& value) {
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    uint64_t base = 10;
    // Needs a digit after the prefix. A bare "0x" stays decimal and fails at the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return false;
    uint64_t magnitude = 0;
    for (const char c : text) {
        uint64_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = uint64_t(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = uint64_t(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = uint64_t(c - 'A' + 10);
        } else {
            return false;
        }
        // Tested before the step, which would wrap silently. In decimal, 1844674407370955161 may
        // still take a 5, giving UINT64_MAX, but not a 6.
        if (magnitude > (UINT64_MAX - digit) / base) return false;
        magnitude = magnitude * base + digit;
    }
    if (negative) {
        // The negative range reaches one further than the positive. Its end, 2^63, does not fit
        // int64_t as a positive number, so it cannot be negated and is written as INT64_MIN.
        if (magnitude > uint64_t(INT64_MAX) + 1) return false;
        value = magnitude == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -int64_t(magnitude);
    } else {
        if (magnitude > uint64_t(INT64_MAX)) return false;
        value = int64_t(magnitude);
    }
    return true;
}

int Base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Gathers six bits per character and gives out a byte whenever eight are held. "TQ==" gives 19 and
// 16, so 19 * 64 + 16 = 1232 in twelve bits; the upper eight are 77, 'M', and the four left over
// are dropped at the '='. Blanks may stand anywhere, and empty text gives no bytes.
bool DecodeBase64(std::string_view text, std::string& out) {
    uint32_t bits = 0;
    int held = 0;
    for (const char c : text) {
        if (IsXmlSpace(c)) continue;
        if (c == '=') break;
        const int digit = Base64Digit(c);
        if (digit < 0) return false;
        // Bits already given out are shifted off the top in time; only the low `held` bits still
        // matter.
        bits = bits << 6 | uint32_t(digit);
        held += 6;
        if (held >= 8) {
            held -= 8;
            out.push_back(char(uint8_t(bits >> held)));
        }
    }
    return true;
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    // Years run from March here, which puts the leap day last, so January and February belong to
    // the year before. For 2001-01-01 the year becomes 2000, the era 5 and the day of the year
    // (153 * 10 + 2) / 5 = 306, giving 5 * 146097 + 306 - 719468 = 11323.
    year -= month <= 2;
    // Division truncates towards zero, so a negative year is lowered first to round down: -1 gives
    // era -1 and year 399 of it, not era 0.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t year_of_era = year - era * 400;
    const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // 146097 is the number of days in 400 years, and 719468 the days from 0000-03-01 to
    // 1970-01-01.
    return era * 146097 + day_of_era - 719468;
}

// "YYYY-MM-DDTHH:MM:SSZ" as seconds from 2001-01-01 00:00 UTC.
bool ParseXmlDate(std::string_view text, double& seconds) {
    // The exact length is tested first, so the fixed positions read here and in the loop below all
    // exist.
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z') {
        return false;
    }
    int64_t field[6] = {};
    const size_t starts[6] = {0, 5, 8, 11, 14, 17}, widths[6] = {4, 2, 2, 2, 2, 2};
    for (int i = 0; i < 6; ++i) {
        for (size_t j = starts[i]; j < starts[i] + widths[i]; ++j) {
            if (text[j] < '0' || text[j] > '9') return false;
            field[i] = field[i] * 10 + (text[j] - '0');
        }
    }
    // A second of 60 is let through for leap seconds and counts the same as the first second of
    // the next minute.
    if (field[1] < 1 || field[1] > 12 || field[2] < 1 || field[2] > 31 || field[3] > 23 || field[4] > 59 ||
        field[5] > 60) {
        return false;
    }
    // Both dates are counted from 1970, so the difference moves the origin to 2001:
    // "2001-01-02T00:00:01Z" gives 86401.
    const int64_t days = DaysFromCivil(field[0], field[1], field[2]) - DaysFromCivil(2001, 1, 1);
    seconds = double(days * 86400 + field[3] * 3600 + field[4] * 60 + field[5]);
    return true;
}

// A recursive reader over the whole text. `at` only moves forward and never passes the end;
// methods that fail leave their message in `result`. New objects go to the end of `list`, which
// can move the others in memory, so elements are passed around by index.
struct XmlReader {
    std::string_view text;
    size_t at = 0;
    PropertyList& list;
    ReadResult result;

    bool Fail(std::string message) {
        result = FormatError("the property list's XML " + message);
        return false;
    }

    bool StartsWith(std::string_view prefix) const { return text.substr(at).starts_with(prefix); }

    // Skips past `terminator`; false when the text ends first.
    bool SkipPast(std::string_view terminator) {
        // The search starts at the opening mark itself, not after it.
        const size_t found = text.find(terminator, at);
        if (found == std::string_view::npos) return false;
        at = found + terminator.size();
        return true;
    }

    // Blanks, comments, processing instructions and the document type,
    // whose declarations are skipped, never read.
    bool SkipMisc() {
        for (;;) {
            while (at < text.size() && IsXmlSpace(text[at])) ++at;
            if (StartsWith("<!--")) {
                if (!SkipPast("-->")) return Fail("has an unterminated comment");
            } else if (StartsWith("<?")) {
                if (!SkipPast("?>")) return Fail("has an unterminated processing instruction");
            } else if (StartsWith("<!DOCTYPE")) {
                // The internal subset in brackets may itself hold '>'.
                int brackets = 0;
                for (;;) {
                    if (at >= text.size()) return Fail("has an unterminated document type");
                    const char c = text[at++];
                    // Counts nesting, so that a '>' inside the brackets does not end the document
                    // type; a stray ']' cannot take the count below zero.
                    if (c == '[') ++brackets;
                    if (c == ']' && brackets > 0) --brackets;
                    if (c == '>' && brackets == 0) break;
                }
            } else {
                return true;
            }
        }
    }

    // An opening tag from its '<': its name, and whether it closes itself
    // ("<true/>").  Attributes are read past.
    bool OpenTag(std::string_view& name, bool& empty) {
        if (at >= text.size() || text[at] != '<') return Fail("has text where an element should be");
        ++at;
        const size_t start = at;
        while (at < text.size() && !IsXmlSpace(text[at]) && text[at] != '>' && text[at] != '/') ++at;
        name = text.substr(start, at - start);
        char quote = 0;
        // Inside quotes a '>' or '/' is part of an attribute's value, so only a '>' outside them
        // ends the tag. The tag closes itself when the character just before that '>' is a '/'.
        for (; at < text.size(); ++at) {
            const char c = text[at];
            if (quote != 0) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                empty = at > start && text[at - 1] == '/';
                ++at;
                return !name.empty() || Fail("has an element without a name");
            }
        }
        return Fail("has an unterminated tag");
    }

    bool CloseTag(std::string_view name) {
        // Only the start of the name is compared here; the test for '>' after it refuses a longer
        // name such as </dictx> for <dict>. Blanks before the '>' are allowed.
        if (!StartsWith("</") || !text.substr(at + 2).starts_with(name)) {
            return Fail("does not close <" + Quoted(name) + ">");
        }
        at += 2 + name.size();
        while (at < text.size() && IsXmlSpace(text[at])) ++at;
        if (at >= text.size() || text[at] != '>') return Fail("does not close <" + Quoted(name) + ">");
        ++at;
        return true;
    }

    // The text of a leaf element up to its closing tag, entities decoded
    // and CDATA sections taken as they stand.
    bool Text(std::string_view name, bool empty, std::string& out) {
        // A self-closed element such as <string/> has no closing tag to look for and leaves `out`
        // as it was.
        if (empty) return true;
        for (;;) {
            // Each round takes the text up to the next '<'. CDATA sections and comments carry on
            // the loop, so the text around them joins up; a nested element ends it and then fails
            // in CloseTag.
            const size_t next = text.find('<', at);
            if (next == std::string_view::npos) return Fail("does not close <" + Quoted(name) + ">");
            out += DecodeXmlEntities(text.substr(at, next - at));
            at = next;
            if (StartsWith("<![CDATA[")) {
                const size_t start = at + 9;
                const size_t end = text.find("]]>", start);
                if (end == std::string_view::npos) return Fail("has an unterminated CDATA section");
                out.append(text.substr(start, end - start));
                at = end + 3;
            } else if (StartsWith("<!--")) {
                if (!SkipPast("-->")) return Fail("has an unterminated comment");
            } else {
                break;
            }
            // Stops early, so that text made of many pieces does not keep growing far past the
            // limit before it is refused.
            if (out.size() > kMaxPropertyListStringBytes) break;
        }
        if (out.size() > kMaxPropertyListStringBytes) {
            result = TooLong();
            return false;
        }
        return CloseTag(name);
    }

    // Dictionary keys count towards the limit as well, being objects of their own.
    bool NewObject(PlistKind kind, uint32_t& index) {
        if (list.objects.size() >= kMaxPropertyListObjects) {
            result = TooManyObjects();
            return false;
        }
        index = uint32_t(list.objects.size());
        list.objects.emplace_back().kind = kind;
        return true;
    }

    // The children of an array or dictionary up to its closing tag; in a
    // dictionary each value follows its <key>.
    bool Members(std::string_view name, uint32_t index, uint32_t depth) {
        const bool dictionary = name == "dict";
        for (;;) {
            if (!SkipMisc()) return false;
            if (StartsWith("</")) return CloseTag(name);
            // `members` holds two indices per dictionary entry, hence the doubled limit. The
            // closing tag is looked for first, so a container with exactly the allowed number of
            // entries still passes.
            if (list.objects[index].members.size() >= (dictionary ? 2 : 1) * size_t(kMaxPropertyListEntries)) {
                result = TooManyEntries();
                return false;
            }
            if (dictionary) {
                std::string_view tag;
                bool empty = false;
                if (!OpenTag(tag, empty)) return false;
                if (tag != "key") return Fail("has <" + Quoted(tag) + "> where a dictionary's <key> should be");
                uint32_t key = 0;
                // Text writes straight into the new object's string. That is sound because it
                // makes no objects, so the list cannot move meanwhile.
                if (!NewObject(PlistKind::String, key) || !Text(tag, empty, list.objects[key].text)) return false;
                list.objects[index].members.push_back(key);
                if (!SkipMisc()) return false;
                if (StartsWith("</")) return Fail("has a dictionary key without a value");
            }
            uint32_t member = 0;
            // The child may add objects and move the list, so the parent is looked up by its index
            // again below instead of through a reference kept across the call.
            if (!Value(depth + 1, member)) return false;
            list.objects[index].members.push_back(member);
        }
    }

    // <dict><key>CF$UID</key><integer>N</integer></dict> is a reference;
    // its two members were the last objects made, and go.
    void FoldReference(uint32_t index) {
        PlistObject& object = list.objects[index];
        if (object.members.size() != 2 || list.objects[object.members[0]].text != "CF$UID") return;
        const PlistObject& value = list.objects[object.members[1]];
        // A negative number cannot be a reference, so the element stays a dictionary. The value
        // must also be the last object, as the resize below cuts off everything after `index`.
        if (value.kind != PlistKind::Integer || value.integer < 0 || object.members[1] + 1 != list.objects.size()) {
            return;
        }
        object.kind = PlistKind::Uid;
        object.uid = uint64_t(value.integer);
        object.members.clear();
        // If the dictionary is object 5, its key is 6 and its integer 7; the list shrinks from 8
        // objects to 6 and the next object becomes number 6.
        list.objects.resize(size_t(index) + 1);
    }

    // Reads one element with everything in it and gives its index. Members calls back into this
    // for each child with the depth raised by one, so the limit also bounds the recursion.
    bool Value(uint32_t depth, uint32_t& index) {
        if (depth > kMaxPropertyListDepth) {
            return Fail("nests deeper than " + Number(kMaxPropertyListDepth) + " elements");
        }
        if (!SkipMisc()) return false;
        std::string_view name;
        bool empty = false;
        if (!OpenTag(name, empty)) return false;
        if (name == "dict" || name == "array") {
            // Made before its children, so that a container's index is lower than theirs;
            // FoldReference depends on that order.
            if (!NewObject(name == "dict" ? PlistKind::Dictionary : PlistKind::Array, index)) return false;
            if (empty) return true;
            if (!Members(name, index, depth)) return false;
            if (name == "dict") FoldReference(index);
            return true;
        }
        if (name == "true" || name == "false") {
            if (!NewObject(PlistKind::Boolean, index)) return false;
            list.objects[index].integer = name == "true";
            if (empty) return true;
            if (!SkipMisc()) return false;
            return CloseTag(name);
        }
        std::string content;
        if (name == "string" || name == "key") {
            // A key outside a dictionary reads as a string, as it does
            // elsewhere.
            if (!Text(name, empty, content) || !NewObject(PlistKind::String, index)) return false;
            list.objects[index].text = std::move(content);
            return true;
        }
        // The remaining kinds share these steps: the text is read whole and then trimmed, as
        // blanks around a number, date or data carry no meaning. A string above keeps its blanks.
        if (!Text(name, empty, content)) return false;
        const std::string_view value = Trim(content);
        if (name == "integer") {
            int64_t integer = 0;
            if (!ParseXmlInteger(value, integer)) return Fail("has an integer that does not read: " + Quoted(content));
            if (!NewObject(PlistKind::Integer, index)) return false;
            list.objects[index].integer = integer;
            return true;
        }
        if (name == "real") {
            if (!NewObject(PlistKind::Real, index)) return false;
            // No text is refused here, unlike for an integer or a date; the value is whatever
            // ReadDecimalPrefix makes of it.
            list.objects[index].real = ReadDecimalPrefix(value);
            return true;
        }
        if (name == "data") {
            std::string decoded;
            if (!DecodeBase64(value, decoded)) return Fail("has data that is not base64");
            if (!NewObject(PlistKind::Data, index)) return false;
            list.objects[index].text = std::move(decoded);
            return true;
        }
        if (name == "date") {
            double seconds = 0.0;
            if (!ParseXmlDate(value, seconds)) return Fail("has a date that does not read: " + Quoted(content));
            if (!NewObject(PlistKind::Date, index)) return false;
            list.objects[index].real = seconds;
            return true;
        }
        return Fail("has the unknown element <" + Quoted(name) + ">");
    }

    ReadResult Read() {
        // The byte-order mark is three bytes long and is not a blank, so SkipMisc would stop at
        // it.
        if (StartsWith("\xEF\xBB\xBF")) at = 3;
        if (!SkipMisc()) return result;
        // The <plist> wrapper is usual, not required.
        bool wrapped = false;
        if (StartsWith("<plist")) {
            std::string_view name;
            bool empty = false;
            if (!OpenTag(name, empty)) return result;
            // The prefix test above also lets through longer names that begin with "plist"; the
            // full name is compared here.
            if (name != "plist") return FormatError("not a property list");
            if (empty) return FormatError("the property list is empty");
            wrapped = true;
        }
        uint32_t top = 0;
        if (!Value(1, top)) return result;
        if (!SkipMisc()) return result;
        // Without the wrapper there is no closing tag to expect. With it, a second element after
        // the first fails here, as a list has one top object.
        if (wrapped && !CloseTag("plist")) return result;
        list.top = top;
        return ReadSucceeded();
    }
};

}  // namespace

ReadResult ReadPropertyList(std::span<const uint8_t> bytes, PropertyList& list) {
    list = {};
    if (bytes.size() > kMaxPropertyListBytes) {
        return FormatError("the property list is larger than " + Number(kMaxPropertyListBytes) + " bytes");
    }
    // ReadBinary relies on the eight bytes asked for here. Shorter input goes on to the XML test,
    // where its 'b' is refused because it is not a '<'.
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), "bplist", 6) == 0) {
        ReadResult result = ReadBinary(bytes, list);
        if (!result) list = {};
        return result;
    }
    // XML opens with a byte-order mark, blanks or '<'.
    size_t first = 0;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) first = 3;
    while (first < bytes.size() && IsXmlSpace(char(bytes[first]))) ++first;
    if (first >= bytes.size() || bytes[first] != '<') return FormatError("not a property list");
    // The check above only looks ahead: the reader gets the whole text from position 0 and skips
    // the mark and the blanks itself.
    XmlReader reader{std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), 0, list, {}};
    ReadResult result = reader.Read();
    // Drops the objects read before the failure, so the caller is left with an empty list.
    if (!result) list = {};
    return result;
}

// Searches the pairs in order, so of two equal keys the first one wins. `dictionary` has to belong
// to `list`, as its members are indices into it. The pointer returned leads into `list.objects`
// and lasts only while that is unchanged; a missing key and an object that is no dictionary both
// give null.
const PlistObject* FindPlistValue(const PropertyList& list, const PlistObject& dictionary, std::string_view key) {
    if (dictionary.kind != PlistKind::Dictionary) return nullptr;
    for (size_t i = 0; i + 1 < dictionary.members.size(); i += 2) {
        const PlistObject& name = list.objects[dictionary.members[i]];
        if (name.kind == PlistKind::String && name.text == key) return &list.objects[dictionary.members[i + 1]];
    }
    return nullptr;
}

}  // namespace velmo
