/*
 * Decodes the big-endian descriptor tree of a Photoshop brush file's presets and looks up items in
 * it by key. ReadDescriptorSection starts one reader at the root object; Descriptor and Value then
 * call each other down the tree, sharing one cursor, one running value count and the first problem
 * met. Nothing can be skipped without knowing its type, so kinds with no use here are still
 * walked, and an unknown type ends the read. A failed read leaves the part already built, with the
 * unfinished nodes not marked complete, which the number lookups check.
 */
#include "paintop_import/photoshop/abr_descriptor.h"

#include <cmath>

#include "common/byte_order.h"
#include "common/import_limits.h"
#include "common/paths.h"

namespace velmo {

namespace {

// The reading methods return false once something fails, and callers must stop there, because the
// cursor's place then means nothing. The member order matters to the brace initialiser in
// ReadDescriptorSection.
struct DescriptorReader {
    BigEndianCursor cursor;
    std::string problem;
    // Counts values over the whole tree and is never reset, so it bounds the total where the depth
    // limit bounds only the recursion.
    uint64_t values = 0;

    // Keeps the first message, the one nearest the cause, while callers unwind. It always returns
    // false so that a check can fail and return in one statement.
    bool Fail(std::string why) {
        if (problem.empty()) problem = std::move(why);
        return false;
    }
    bool Cut() { return Fail("the brush presets run past their section"); }

    // A count read from the file, bounded by `limit` and by the bytes left
    // at `least` bytes per counted thing.
    bool Count(uint64_t count, uint64_t limit, uint64_t least, std::string_view what) {
        // A count from a failed read means nothing, so the cursor is checked before the count is
        // compared.
        if (!cursor.ok) return Cut();
        if (count > limit) {
            return Fail("the brush presets hold a " + std::string(what) + " longer than " + DecimalText(limit));
        }
        // Comes after the limit test, which keeps the product small. Three UTF-16 units need 6
        // bytes; with 5 left the text is cut.
        if (count * least > cursor.left()) return Cut();
        return true;
    }

    // The length counts 16-bit units, not bytes. A null `out` moves past the text without
    // converting it.
    bool UnicodeText(std::string* out) {
        const uint32_t units = cursor.U32();
        if (!Count(units, kMaxAbrStringUnits, 2, "text")) return false;
        std::span<const uint8_t> bytes = cursor.Take(uint64_t(units) * 2);
        if (out != nullptr) *out = Utf16BigEndianToUtf8(bytes);
        return true;
    }

    // A key: a length, or 0 and four letters.
    bool Key(std::string* out) {
        uint32_t length = cursor.U32();
        if (!Count(length, kMaxAbrStringUnits, 1, "key")) return false;
        // A zero length passes the check above without asking for any bytes, so the four letters
        // may still be missing; the cursor test after the take catches that. Length 0 uses 8 bytes
        // in all, length 9 uses 13.
        if (length == 0) length = 4;
        std::span<const uint8_t> bytes = cursor.Take(length);
        if (!cursor.ok) return Cut();
        if (out != nullptr) out->assign(bytes.begin(), bytes.end());
        return true;
    }

    // Four bare bytes with no length before them, unlike a key.
    bool Code(std::string& out) {
        std::span<const uint8_t> bytes = cursor.Take(4);
        if (!cursor.ok) return Cut();
        out.assign(bytes.begin(), bytes.end());
        return true;
    }

    bool Descriptor(DescriptorValue& value, uint32_t depth) {
        if (depth > kMaxAbrDescriptorDepth) return Fail("the brush presets nest too deep");
        // Objects are counted here and not in Value, which returns to this method before its own
        // count, so none is counted twice.
        if (++values > kMaxAbrDescriptorValues) return Fail("the brush presets hold too many values");
        value.type = DescriptorType::Object;
        if (!UnicodeText(nullptr) || !Key(&value.class_id)) return false;
        const uint32_t count = cursor.U32();
        // An item is at least a one-letter key (a u32 length and the
        // letter), a type and a byte.
        if (!Count(count, kMaxAbrDescriptorItems, 10, "descriptor")) return false;
        // Not reserved from the count: nested values may each claim the
        // same bytes, and room for all their claims would be a thousand
        // times the file.
        for (uint32_t i = 0; i < count; ++i) {
            // Added before it is read, so a failure leaves the partial item in the tree. The
            // reference stays good because nested reads grow the item's own lists, not this one.
            // Repeated keys are all kept, in file order.
            DescriptorItem& item = value.items.emplace_back();
            if (!Key(&item.key) || !Value(item.value, depth)) return false;
        }
        value.complete = true;
        return true;
    }

    // Keeps nothing: a reference has no overall length, so each form must be walked field by field
    // to find where the next value starts.
    bool Reference() {
        const uint32_t count = cursor.U32();
        if (!Count(count, kMaxAbrDescriptorItems, 4, "reference")) return false;
        for (uint32_t i = 0; i < count; ++i) {
            std::string form;
            if (!Code(form)) return false;
            bool read = true;
            if (form == "prop") {
                read = UnicodeText(nullptr) && Key(nullptr) && Key(nullptr);
            } else if (form == "Clss") {
                read = UnicodeText(nullptr) && Key(nullptr);
            } else if (form == "Enmr") {
                read = UnicodeText(nullptr) && Key(nullptr) && Key(nullptr) && Key(nullptr);
            } else if (form == "rele") {
                read = UnicodeText(nullptr) && Key(nullptr) && cursor.Skip(4);
            } else if (form == "Idnt" || form == "indx") {
                read = cursor.Skip(4);
            } else if (form == "name") {
                read = UnicodeText(nullptr) && Key(nullptr) && UnicodeText(nullptr);
            } else {
                return Fail("the brush presets hold an unknown reference form \"" + Printable(form) + "\"");
            }
            // The text and key readers leave a message when they fail, but a failed skip leaves
            // none, so the cut-short message is supplied here.
            if (!read || !cursor.ok) return problem.empty() ? Cut() : false;
        }
        return true;
    }

    // Makes a code from the file fit for a message: the bytes 61 00 62 E9 come out as "a?b?".
    static std::string Printable(std::string_view code) {
        std::string out;
        for (char c : code) out += (c >= 0x20 && c < 0x7f) ? c : '?';
        return out;
    }

    bool Value(DescriptorValue& value, uint32_t depth) {
        std::string type;
        if (!Code(type)) return false;
        // A nested object goes one level deeper. A list adds a level too, so an object in a list
        // held by the root is at depth 2.
        if (type == "Objc" || type == "GlbO") return Descriptor(value, depth + 1);
        if (++values > kMaxAbrDescriptorValues) return Fail("the brush presets hold too many values");
        if (type == "VlLs") {
            value.type = DescriptorType::List;
            // Entries sit one level below their list, so a list already at the limit is refused,
            // even an empty one.
            if (depth >= kMaxAbrDescriptorDepth) return Fail("the brush presets nest too deep");
            const uint32_t count = cursor.U32();
            // A list entry is at least a type and a byte.
            if (!Count(count, kMaxAbrDescriptorItems, 5, "list")) return false;
            for (uint32_t i = 0; i < count; ++i) {
                if (!Value(value.list.emplace_back(), depth + 1)) return false;
            }
        } else if (type == "doub") {
            value.type = DescriptorType::Number;
            value.number = cursor.F64();
        } else if (type == "UntF" || type == "UnFl") {
            value.type = DescriptorType::Unit;
            // The unit code is stored beside the number and no conversion is made, so a caller who
            // cares about the unit must look at it.
            if (!Code(value.unit)) return false;
            value.number = type == "UntF" ? cursor.F64() : double(cursor.F32());
        } else if (type == "TEXT") {
            value.type = DescriptorType::Text;
            if (!UnicodeText(&value.text)) return false;
        } else if (type == "enum") {
            value.type = DescriptorType::Enum;
            // The enumeration's type goes in `unit` and the chosen value in `text`, which is what
            // lets TextItem serve both texts and enumerations.
            if (!Key(&value.unit) || !Key(&value.text)) return false;
        } else if (type == "long") {
            value.type = DescriptorType::Number;
            value.number = double(cursor.I32());
        } else if (type == "comp") {
            value.type = DescriptorType::Number;
            // The cast to a signed type restores the sign: eight FF bytes give -1. Beyond 2^53 a
            // double can no longer hold every integer exactly.
            value.number = double(int64_t(cursor.Number(8)));
        } else if (type == "bool") {
            value.type = DescriptorType::Bool;
            value.number = cursor.U8() != 0 ? 1.0 : 0.0;
        } else if (type == "type" || type == "GlbC") {
            if (!UnicodeText(nullptr) || !Key(nullptr)) return false;
        } else if (type == "alis" || type == "tdta") {
            const uint32_t length = cursor.U32();
            if (!cursor.ok || !cursor.Skip(length)) return Cut();
        } else if (type == "obj ") {
            if (!Reference()) return false;
        } else {
            return Fail("the brush presets hold an unknown type \"" + Printable(type) + "\"");
        }
        // The number branches don't check their own reads. A number cut short is caught here,
        // before the value is marked complete.
        if (!cursor.ok) return Cut();
        value.complete = true;
        return true;
    }
};

}  // namespace

// Items are appended to `root`, so it should come in empty. The version is passed over without
// being compared, and bytes after the root object are not looked at.
ReadResult ReadDescriptorSection(std::span<const uint8_t> section, DescriptorValue& root) {
    DescriptorReader reader{BigEndianCursor{section}, {}, 0};
    reader.cursor.U32();  // the descriptor version, 16 in every file seen
    const bool read = reader.cursor.ok ? reader.Descriptor(root, 0) : reader.Cut();
    if (read) return ReadSucceeded();
    return FormatError(reader.problem.empty() ? "the brush presets could not be read" : std::move(reader.problem));
}

// The first item wins when a key repeats. The pointer leads into the object's own list, so it
// lasts only while that list is unchanged, and the value found may be incomplete.
const DescriptorValue* FindItem(const DescriptorValue& object, std::string_view key) {
    for (const DescriptorItem& item : object.items) {
        if (item.key == key) return &item.value;
    }
    return nullptr;
}

double NumberItem(const DescriptorValue& object, std::string_view key, double fallback) {
    const DescriptorValue* value = FindItem(object, key);
    // An incomplete value may hold a number from a read that ran out, so it counts as missing.
    if (value == nullptr || !value->complete) return fallback;
    switch (value->type) {
        case DescriptorType::Number:
        case DescriptorType::Unit:
        case DescriptorType::Bool:
            // A value no float holds (infinite, not a number, past 3.4e38)
            // is read as missing, as the other readers read theirs.
            return std::isfinite(float(value->number)) ? value->number : fallback;
        default:
            return fallback;
    }
}

// Missing items and those of other types read as false; a number or unit value other than zero
// reads as true.
bool FlagItem(const DescriptorValue& object, std::string_view key) { return NumberItem(object, key, 0.0) != 0.0; }

// The view points into the tree and must not outlive it. No completeness check is needed, because
// `text` is set only once all its bytes were there. An empty text and a missing one look the same.
std::string_view TextItem(const DescriptorValue& object, std::string_view key) {
    const DescriptorValue* value = FindItem(object, key);
    if (value == nullptr || (value->type != DescriptorType::Text && value->type != DescriptorType::Enum)) return {};
    return value->text;
}

}  // namespace velmo
