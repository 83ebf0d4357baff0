// How a preset reaches the tips and patterns it names: embedded in its own
// XML (a preset file), as members of its bundle, as a copy kept in its
// settings (patterns), or on disk beside a preset file.  The loaders
// decode, turn to grey and charge the import's budget.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "codecs/zip_reader.h"
#include "common/brush_record.h"
#include "common/file_loading.h"
#include "common/import_context.h"
#include "paintop_import/gimp/gimp_brush.h"

namespace velmo {

// A tip or pattern as one bundle member decoded it, for the presets that
// name it after the first; `loaded` false when it could not be read.
struct DecodedImage {
    bool loaded = false;
    GrayPlane plane;
    int32_t tip_count = 1;
    int32_t frame = 0;  // the hose's tip that was taken, from 0
};

// One per import, made on its context.  A preset file sets `preset_text`
// and `preset_path`; a bundle sets `archive` and `entries`.  All presets of
// one import share the context's pixel budget and work allowance.
struct ResourceSource {
    explicit ResourceSource(ImportContext& import) : context(import) {}
    ImportContext& context;
    std::optional<ByteSource> archive;              // the bundle, in memory or an open file
    std::vector<ZipEntry> entries;                  // its members, directory order
    const std::string_view* preset_text = nullptr;  // the preset's XML, for a preset file
    std::string preset_path;                        // the preset file on disk; empty for a bundle
    // Bundle members are known by where their data starts, so records that
    // share one member share what became of it.  Each member is unpacked
    // and decoded once per way of reading it (tip or pattern, and how
    // colour and alpha become coverage), and each inline pattern copy once, while the kept
    // images (and the copies' texts) fit kMaxSharedDecodedBytes; a member
    // that failed is not tried again.  Brushes share a kept image's pixels.
    std::map<std::tuple<uint64_t, char, TipCoverage>, DecodedImage> decoded;
    std::map<std::string, DecodedImage, std::less<>> decoded_copies;  // by the copy's text
    // Kept images turned or inverted, by the kept pixels and the change
    // (1 to 3 quarter turns, or kInvertedPlane), each beside the image it
    // came from, which keeps those pixels, and so the key, alive.
    std::map<std::pair<const uint8_t*, int32_t>, std::pair<GrayPlane, GrayPlane>> changed;
    uint64_t decoded_bytes = 0;  // held by the three maps, at most kMaxSharedDecodedBytes
    std::set<uint64_t> failed_members;
    // Vector tip members' drawn sides (none when a member gives none), by
    // where their data starts, so that each is unpacked once.
    std::map<uint64_t, std::optional<int32_t>> vector_tip_sides;
    // Member names, whole and by their last part, to their entries in
    // directory order; built on the first lookup.
    mutable std::map<std::string, std::vector<size_t>, std::less<>> members_by_name;
    mutable std::map<std::string, std::vector<size_t>, std::less<>> members_by_file_name;
    mutable size_t members_indexed = 0;  // entries in the maps
};

enum class TipOutcome {
    Loaded,
    Unreadable,  // not found or not decodable, budget left
    OverBudget,  // the budget is exhausted, before or by this image
};

// Finds the file `file_name` of `type` ("brushes" or "patterns").  The
// name as given is looked up among the bundle's members, then among the
// embedded resources.  When neither holds it, the name's last component
// (after the last '/', '\\' or ':') is looked up among the embedded
// resources and the members; then `inline_copy`, the Base64 text of the
// file that a preset may keep in its settings (once or twice encoded),
// decides; then a preset file looks on disk, beside itself and in the
// "../brushes/" or "../patterns/" folder of its pack, and then in the
// bundles of its resource folder ("../bundles/*.bundle"), in file-name
// order, by the rules of a bundle's own members.  The first place that
// holds the name decides, even when its bytes do not unpack.
bool FindResource(const ResourceSource& source, std::string_view type, std::string_view file_name, ByteBuffer& out,
                  std::string_view inline_copy = {});

// The side Krita draws the vector tip `file_name` at (see SvgTipSide),
// looked up as FindResource looks; none when it is not found or gives no
// size.  A bundle member is unpacked and read once per import.
std::optional<int32_t> FindVectorTipSide(ResourceSource& source, std::string_view file_name);

// Fills the brush's tip plane and has_tip; `tip_count` and `frame`
// (optional) get the tip count and the hose's tip taken when Loaded.
TipOutcome LoadPresetTip(ResourceSource& source, std::string_view file_name, TipCoverage coverage, ImportedBrush& brush,
                         int32_t* tip_count, int32_t* frame = nullptr);

// Fills the brush's texture plane and has_texture; `inline_copy` is the
// preset's own Base64 copy of the pattern, or empty.
TipOutcome LoadPresetPattern(ResourceSource& source, std::string_view file_name, ImportedBrush& brush,
                             std::string_view inline_copy = {});

// A pattern's bytes, a GIMP pattern or a PNG whatever its name says, to
// grey by plain luminance, laid over white where a pixel is transparent.
bool DecodePatternImage(WorkAllowance& work, std::span<const uint8_t> bytes, GrayPlane& plane);

// Turns the plane by `turns` quarter turns clockwise, or inverts it
// (255 - v).  A plane whose pixels a kept image shares is changed once per
// import and change, and the presets that change it alike share the result.
inline constexpr int32_t kInvertedPlane = 4;
void TurnPlane(ResourceSource& source, GrayPlane& plane, int32_t turns);
void InvertPlane(ResourceSource& source, GrayPlane& plane);

}  // namespace velmo
