#include "paintop_import/krita/resources.h"

#include <algorithm>
#include <string>
#include <utility>

#include "codecs/image_decoders.h"
#include "common/paths.h"
#include "common/plane_operations.h"
#include "common/platform.h"
#include "common/xml_entities.h"
#include "paintop_import/gimp/gimp_brush.h"
#include "paintop_import/gimp/gimp_pattern.h"
#include "paintop_import/krita/preset_xml.h"
#include "paintop_import/krita/svg_tip.h"

namespace velmo {

namespace {

constexpr std::string_view kResourceOpen = "<resource ";
constexpr std::string_view kResourceClose = "</resource>";
constexpr std::string_view kCdataOpen = "<![CDATA[";
constexpr std::string_view kCdataClose = "]]>";

// What one place says about a name: it does not hold it, it holds it and
// `out` has the bytes, or it holds it but the bytes did not come out.  Only
// Absent lets the search go on.
enum class Lookup { Absent, Found, Broken };

Lookup FoundWhen(bool bytes_came_out) { return bytes_came_out ? Lookup::Found : Lookup::Broken; }

void IndexMembers(const ResourceSource& source) {
    for (; source.members_indexed < source.entries.size(); ++source.members_indexed) {
        const size_t index = source.members_indexed;
        const std::string_view name = source.entries[index].name;
        source.members_by_name[std::string(name)].push_back(index);
        source.members_by_file_name[FileNameOf(name)].push_back(index);
    }
}

// The first entry, in directory order, of those listed under `key` in
// `names` that lies in the type's folder; entries.size() when none.
size_t FirstInFolder(const ResourceSource& source, const std::map<std::string, std::vector<size_t>, std::less<>>& names,
                     std::string_view key, std::string_view type) {
    const auto found = names.find(key);
    if (found == names.end()) return source.entries.size();
    for (size_t index : found->second) {
        if (std::string_view(source.entries[index].name).starts_with(type)) return index;
    }
    return source.entries.size();
}

// A bundle member is found by its full key (type/name) or by its bare file
// name, but only inside the type's folder, so that a pattern is never taken
// for a tip of the same name; the first in directory order wins.  Null when
// no member is taken.
const ZipEntry* FindArchiveMember(const ResourceSource& source, std::string_view type, std::string_view file_name) {
    IndexMembers(source);
    const std::string key = std::string(type) + "/" + std::string(file_name);
    const size_t first = std::min(FirstInFolder(source, source.members_by_name, key, type),
                                  FirstInFolder(source, source.members_by_file_name, file_name, type));
    return first < source.entries.size() ? &source.entries[first] : nullptr;
}

// Resources embedded in the preset's own text: <resource type=".."
// filename="..">, Base64 in a CDATA section, </resource>.
Lookup FindEmbedded(const ResourceSource& source, std::string_view type, std::string_view file_name, ByteBuffer& out) {
    if (source.preset_text == nullptr) return Lookup::Absent;
    const std::string_view text = *source.preset_text;
    size_t from = 0;
    for (;;) {
        const size_t open = text.find(kResourceOpen, from);
        if (open == std::string_view::npos) return Lookup::Absent;
        const size_t tag_end = text.find('>', open + kResourceOpen.size());
        if (tag_end == std::string_view::npos) return Lookup::Absent;
        const std::string_view tag = text.substr(open, tag_end + 1 - open);
        std::string resource_name, resource_type;
        FindAttribute(tag, "resource", "filename", resource_name);
        resource_name = DecodeXmlEntities(resource_name);  // compared with a decoded name
        FindAttribute(tag, "resource", "type", resource_type);
        const size_t close = text.find(kResourceClose, tag_end + 1);
        if (close == std::string_view::npos) return Lookup::Absent;
        const size_t cdata = text.find(kCdataOpen, tag_end + 1);
        if (resource_name == file_name && resource_type == type && cdata != std::string_view::npos && cdata < close) {
            const size_t data_start = cdata + kCdataOpen.size();
            size_t data_end = text.find(kCdataClose, data_start);
            if (data_end == std::string_view::npos || data_end > close) data_end = close;
            out = DecodeBase64(text.substr(data_start, data_end - data_start));
            return FoundWhen(!out.empty());
        }
        from = close;
    }
}

// Presets made on other machines name their files by a path from there
// ("D:/Users/.../x.png") or by a bundle reference ("bundle://...:patterns/x.png").
std::string_view LastNameComponent(std::string_view name) {
    const size_t separator = name.find_last_of("/\\:");
    return separator == std::string_view::npos ? name : name.substr(separator + 1);
}

Lookup DecodeInlineCopy(std::string_view inline_copy, ByteBuffer& out) {
    if (inline_copy.empty()) return Lookup::Absent;
    out = DecodeBase64(inline_copy);
    if (!out.empty() && IsBase64Text(out)) {
        out = DecodeBase64(std::string_view(reinterpret_cast<const char*>(out.data()), out.size()));
    }
    return FoundWhen(!out.empty());
}

// An installed bundle's member by the rules of a bundle's own, reading only
// the directory and that member; Absent when the bundle does not open or
// has no such member.
Lookup FindInInstalledBundle(ImportContext& context, const std::string& bundle_path, std::string_view type,
                             std::string_view name, ByteBuffer& out) {
    ResourceSource bundle(context);
    ByteSource file;
    if (!OpenFileSource(context.work, bundle_path, kMaxBundleFileBytes, file) ||
        !ReadZipDirectory(file, bundle.entries)) {
        return Lookup::Absent;
    }
    const ZipEntry* member = FindArchiveMember(bundle, type, name);
    if (member == nullptr) return Lookup::Absent;
    return FoundWhen(ExtractZipMember(file, *member, out));
}

// The bundles installed beside a preset's folder, in file-name order (the
// names' bytes); the first that holds the name decides.
Lookup FindInInstalledBundles(ImportContext& context, const std::string& folder, std::string_view type,
                              std::string_view name, ByteBuffer& out) {
    if (name.empty()) return Lookup::Absent;
    const std::string bundles = folder + "../bundles";
    std::vector<std::string> names = FileNamesInFolder(bundles);
    std::sort(names.begin(), names.end());
    for (const std::string& file : names) {
        if (FileExtensionOf(file) != "bundle") continue;
        if (Lookup found = FindInInstalledBundle(context, bundles + "/" + file, type, name, out);
            found != Lookup::Absent) {
            return found;
        }
    }
    out.clear();
    return Lookup::Absent;
}

// A preset file's pack keeps it in paintoppresets/ and its tips and
// patterns in brushes/ and patterns/ beside that folder.  The name is the
// last component alone, so nothing outside those two folders is read.  The
// exact name is tried; a file system that ignores case matches any case.
Lookup FindOnDisk(const ResourceSource& source, std::string_view type, std::string_view name, ByteBuffer& out) {
    // A name that is empty, "." or ".." makes a folder's path, which does
    // not open as a file.
    if (source.preset_path.empty()) return Lookup::Absent;
    const std::string_view path = source.preset_path;
    const size_t separator = path.find_last_of("/\\");
    const std::string folder(separator == std::string_view::npos ? std::string_view() : path.substr(0, separator + 1));
    for (const std::string& candidate :
         {folder + std::string(name), folder + "../" + std::string(type) + "/" + std::string(name)}) {
        if (ReadWholeFile(source.context.work, candidate, out)) return Lookup::Found;
    }
    // Then the bundles installed in the preset's resource folder, as the
    // painting program that made the preset finds them.
    return FindInInstalledBundles(source.context, folder, type, name, out);
}

// Where a name led: a bundle member or the preset's inline copy, whose
// bytes are unpacked or decoded only when no earlier preset found the same
// one, or bytes already in hand (an embedded resource or a file on disk).
struct Located {
    Lookup lookup = Lookup::Absent;
    const ZipEntry* member = nullptr;
    std::string_view inline_copy;
    ByteBuffer bytes;
};

Located LocatedMember(const ZipEntry* member) { return {member ? Lookup::Found : Lookup::Absent, member, {}, {}}; }

Located LocatedBytes(Lookup lookup, ByteBuffer&& bytes) { return {lookup, nullptr, {}, std::move(bytes)}; }

const ZipEntry* FindMember(const ResourceSource& source, std::string_view type, std::string_view file_name) {
    return source.archive.has_value() ? FindArchiveMember(source, type, file_name) : nullptr;
}

// The search order of FindResource, in one place.
Located Locate(const ResourceSource& source, std::string_view type, std::string_view file_name,
               std::string_view inline_copy) {
    if (const ZipEntry* member = FindMember(source, type, file_name)) return LocatedMember(member);
    ByteBuffer bytes;
    if (Lookup found = FindEmbedded(source, type, file_name, bytes); found != Lookup::Absent) {
        return LocatedBytes(found, std::move(bytes));
    }
    const std::string_view last = LastNameComponent(file_name);
    if (!last.empty() && last != file_name) {
        if (Lookup found = FindEmbedded(source, type, last, bytes); found != Lookup::Absent) {
            return LocatedBytes(found, std::move(bytes));
        }
        if (const ZipEntry* member = FindMember(source, type, last)) return LocatedMember(member);
    }
    if (!inline_copy.empty()) return {Lookup::Found, nullptr, inline_copy, {}};
    const Lookup found = FindOnDisk(source, type, last, bytes);
    return LocatedBytes(found, std::move(bytes));
}

TipOutcome FailedOutcome(const ReadBudget& budget) {
    return budget.exhausted ? TipOutcome::OverBudget : TipOutcome::Unreadable;
}

using ImageDecoder = bool (*)(WorkAllowance& work, std::string_view file_name, std::span<const uint8_t> bytes,
                              TipCoverage coverage, DecodedImage& image);

// Keeps `own` for the presets that find the same member or copy later, as
// long as the kept images and copies stay within kMaxSharedDecodedBytes;
// a larger one is not kept.
template <typename Map, typename Key>
const DecodedImage* Keep(ResourceSource& source, Map& kept, Key&& key, uint64_t key_bytes, DecodedImage& own) {
    if (!own.loaded) own.plane.clear();
    const uint64_t bytes = own.plane.byte_count() + key_bytes;
    if (bytes > kMaxSharedDecodedBytes - source.decoded_bytes) return &own;
    source.decoded_bytes += bytes;
    return &kept.emplace(std::forward<Key>(key), std::move(own)).first->second;
}

// The image `file_name` leads to, decoded by `decode`.  A bundle member
// is decoded once per import and way of reading it, and an inline copy
// once per import; a member that would not unpack is not tried again.
// What is not kept is decoded into `own`.
const DecodedImage& FindDecoded(ResourceSource& source, std::string_view type, std::string_view file_name,
                                TipCoverage coverage, ImageDecoder decode, std::string_view inline_copy,
                                DecodedImage& own) {
    Located at = Locate(source, type, file_name, inline_copy);
    if (at.member != nullptr) {
        uint64_t data_offset = 0;
        if (!LocateZipMember(*source.archive, *at.member, data_offset)) return own;
        auto key = std::make_tuple(data_offset, type.front(), coverage);
        if (auto found = source.decoded.find(key); found != source.decoded.end()) return found->second;
        if (!source.failed_members.contains(data_offset)) {
            UnpackedMember member;
            if (UnpackLocatedZipMember(*source.archive, *at.member, data_offset, member)) {
                own.loaded = decode(source.context.work, file_name, member.bytes, coverage, own);
            } else {
                source.failed_members.insert(data_offset);
            }
        }
        return *Keep(source, source.decoded, std::move(key), 0, own);
    }
    if (!at.inline_copy.empty()) {
        if (auto found = source.decoded_copies.find(at.inline_copy); found != source.decoded_copies.end()) {
            return found->second;
        }
        own.loaded = DecodeInlineCopy(at.inline_copy, at.bytes) == Lookup::Found &&
                     decode(source.context.work, file_name, at.bytes, coverage, own);
        return *Keep(source, source.decoded_copies, std::string(at.inline_copy), at.inline_copy.size(), own);
    }
    own.loaded = at.lookup == Lookup::Found && decode(source.context.work, file_name, at.bytes, coverage, own);
    return own;
}

// Sets `plane` to the image when it loaded and the budget takes it;
// otherwise leaves it for the caller to clear.
bool KeepImage(ResourceSource& source, const DecodedImage& image, DecodedImage& own, GrayPlane& plane) {
    if (!image.loaded || !TryCharge(source.context.pixels, image.plane.byte_count())) return false;
    plane = &image == &own ? std::move(own.plane) : image.plane;  // a kept image's pixels are shared
    return true;
}

bool DecodeTip(WorkAllowance& work, std::string_view file_name, std::span<const uint8_t> bytes, TipCoverage coverage,
               DecodedImage& image) {
    return LoadTipImage(work, file_name, bytes, image.plane, nullptr, &image.tip_count, coverage, &image.frame).ok();
}

bool DecodePattern(WorkAllowance& work, std::string_view, std::span<const uint8_t> bytes, TipCoverage,
                   DecodedImage& image) {
    return DecodePatternImage(work, bytes, image.plane);
}

}  // namespace

bool FindResource(const ResourceSource& source, std::string_view type, std::string_view file_name, ByteBuffer& out,
                  std::string_view inline_copy) {
    Located at = Locate(source, type, file_name, inline_copy);
    if (at.member != nullptr) return ExtractZipMember(*source.archive, *at.member, out);
    if (!at.inline_copy.empty()) return DecodeInlineCopy(at.inline_copy, out) == Lookup::Found;
    out = std::move(at.bytes);
    return at.lookup == Lookup::Found;
}

std::optional<int32_t> FindVectorTipSide(ResourceSource& source, std::string_view file_name) {
    Located at = Locate(source, "brushes", file_name, {});
    if (at.member == nullptr) return at.lookup == Lookup::Found ? SvgTipSide(at.bytes) : std::nullopt;
    uint64_t data_offset = 0;
    if (!LocateZipMember(*source.archive, *at.member, data_offset)) return std::nullopt;
    if (auto found = source.vector_tip_sides.find(data_offset); found != source.vector_tip_sides.end()) {
        return found->second;
    }
    std::optional<int32_t> side;
    UnpackedMember member;
    if (!source.failed_members.contains(data_offset)) {
        if (UnpackLocatedZipMember(*source.archive, *at.member, data_offset, member)) {
            side = SvgTipSide(member.bytes);
        } else {
            source.failed_members.insert(data_offset);
        }
    }
    source.vector_tip_sides.emplace(data_offset, side);  // may throw std::bad_alloc
    return side;
}

TipOutcome LoadPresetTip(ResourceSource& source, std::string_view file_name, TipCoverage coverage, ImportedBrush& brush,
                         int32_t* tip_count, int32_t* frame) {
    // Once the budget is spent, later images are not even looked up.
    if (!source.context.pixels.exhausted) {
        DecodedImage own;
        const DecodedImage& image = FindDecoded(source, "brushes", file_name, coverage, DecodeTip, {}, own);
        if (KeepImage(source, image, own, brush.tip)) {
            brush.params.has_tip = 1;
            if (tip_count != nullptr) *tip_count = image.tip_count;
            if (frame != nullptr) *frame = image.frame;
            return TipOutcome::Loaded;
        }
    }
    brush.tip.clear();
    brush.params.has_tip = 0;
    return FailedOutcome(source.context.pixels);
}

bool DecodePatternImage(WorkAllowance& work, std::span<const uint8_t> bytes, GrayPlane& plane) {
    if (LooksLikeGimpPattern(bytes)) return ReadGimpPattern(bytes, plane);
    DecodedPng image;
    if (!DecodePng(work, bytes, image)) return false;
    PlanePixels grey(size_t(image.width) * size_t(image.height));
    uint8_t* out = grey.data();
    ForEachRgba(image, [out](size_t i, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        out[i] = GreyOverWhite(Luma(r, g, b), a);
    });
    plane.width = image.width;
    plane.height = image.height;
    plane.pixels = std::move(grey);
    return true;
}

TipOutcome LoadPresetPattern(ResourceSource& source, std::string_view file_name, ImportedBrush& brush,
                             std::string_view inline_copy) {
    brush.texture.clear();
    brush.params.has_texture = 0;
    if (source.context.pixels.exhausted) return TipOutcome::OverBudget;
    DecodedImage own;
    const DecodedImage& image =
        FindDecoded(source, "patterns", file_name, TipCoverage::ColourAlpha, DecodePattern, inline_copy, own);
    if (!KeepImage(source, image, own, brush.texture)) return FailedOutcome(source.context.pixels);
    brush.params.has_texture = 1;
    return TipOutcome::Loaded;
}

namespace {

// Replaces `plane` by make(plane): a plane that only this brush holds is
// changed for it alone; one shared with a kept image is changed once and
// kept beside it, while the kept images stay within kMaxSharedDecodedBytes.
template <typename Make>
void ChangePlane(ResourceSource& source, GrayPlane& plane, int32_t change, Make make) {
    if (plane.empty()) return;
    if (!plane.pixels.shared()) {
        plane = make(plane);
        return;
    }
    const auto key = std::make_pair(std::as_const(plane.pixels).data(), change);  // read access: no copy
    if (auto found = source.changed.find(key); found != source.changed.end()) {
        plane = found->second.second;
        return;
    }
    GrayPlane changed = make(plane);
    if (changed.byte_count() <= kMaxSharedDecodedBytes - source.decoded_bytes) {
        source.decoded_bytes += changed.byte_count();
        source.changed.emplace(key, std::make_pair(plane, changed));
    }
    plane = std::move(changed);
}

}  // namespace

void TurnPlane(ResourceSource& source, GrayPlane& plane, int32_t turns) {
    const int32_t k = ((turns % 4) + 4) % 4;
    if (k == 0) return;
    ChangePlane(source, plane, k, [k](const GrayPlane& from) { return RotateQuarterTurns(from, k); });
}

void InvertPlane(ResourceSource& source, GrayPlane& plane) {
    ChangePlane(source, plane, kInvertedPlane, InvertedPlane);
}

}  // namespace velmo
