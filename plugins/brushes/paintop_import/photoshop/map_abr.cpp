/*
 * Turns a parsed AbrFile into one ImportedBrush per preset, version 1 or 2 record, or bare sampled
 * tip. MapAbrFile picks the source and hands each entry to MapAbrPreset or MapAbrRecord, which
 * start from ResetBrushParams and then overwrite what the file states. Percentages become
 * fractions, and settings the record can't express become notes on the brush. Bitmaps go through
 * AbrImages, which holds each decode result by index so that brushes sharing a tip or pattern
 * decode it once, while the pixel budget is charged per brush. Step order matters: the tip is
 * charged before the pattern, and the tool's kind is applied last.
 */
#include "paintop_import/photoshop/map_abr.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "common/import_limits.h"
#include "common/paths.h"
#include "common/plane_operations.h"
#include "common/plugin_frame.h"
#include "common/record_curves.h"

namespace velmo {

namespace {

// The largest tip a record keeps, "4096 by 4096".
std::string TipSideText() { return DecimalText(kMaxTipSide) + " by " + DecimalText(kMaxTipSide); }

// What drives a dynamic ("bVTy"), by its number.
constexpr std::string_view kControlNames[] = {
    "off",          "fade",
    "pen pressure", "pen tilt",
    "stylus wheel", "initial direction",
    "direction",    "initial rotation",
    "rotation",
};
// The two control codes the record can express. They are also positions in kControlNames, so the
// table and these values must change together.
constexpr int32_t kControlPressure = 2;
constexpr int32_t kControlDirection = 6;

// The code comes from the file and may be negative or past the table, so it is checked before
// indexing: 2 gives "pen pressure", 9 gives "control 9".
std::string ControlName(int32_t control) {
    if (control >= 0 && size_t(control) < std::size(kControlNames)) return std::string(kControlNames[control]);
    return "control " + DecimalText(control);
}

// A code or count from the file as a whole number held to low..high: a
// number past what an integer holds must not be converted as it stands.
int64_t WholeNumber(double value, int64_t low, int64_t high) {
    // The comparison is negated so that NaN, which fails every comparison, returns `low` instead
    // of reaching the cast. Values in range lose their fraction: 2.7 becomes 2.
    if (!(value > double(low))) return low;
    if (!(value < double(high))) return high;
    return int64_t(value);
}

// A missing or non-numeric "bVTy" reads as 0, "off", so an incomplete dynamic produces no control
// note.
int32_t ControlOf(const DescriptorValue& dynamic) {
    return int32_t(WholeNumber(NumberItem(dynamic, "bVTy", 0.0), INT32_MIN, INT32_MAX));
}
// Percent to fraction: a stored 25 gives 0.25, and a missing jitter gives 0. The value is not
// clamped.
float JitterOf(const DescriptorValue& dynamic) { return float(NumberItem(dynamic, "jitter", 0.0) / 100.0); }

// Null covers both an absent item and one of another type, so callers need a single check before
// reading inside it.
const DescriptorValue* ObjectItem(const DescriptorValue& object, std::string_view key) {
    const DescriptorValue* value = FindItem(object, key);
    return value != nullptr && value->type == DescriptorType::Object ? value : nullptr;
}

// Fills the cache slot for one image on first use and returns the stored outcome from then on.
// Failures stick as well: a slot marked OverBudget or Unreadable is not tried again. `index` must
// be the image's own position in the file's vector, and `cache` must already have a slot there.
// The result is a reference into `cache`, so resizing that vector would invalidate it.
const AbrImages::Decoded& Decode(AbrImages& images, std::vector<AbrImages::Decoded>& cache, const AbrImage& image,
                                 size_t index) {
    AbrImages::Decoded& decoded = cache[index];
    if (decoded.state != AbrImages::State::NotTried) return decoded;
    // Once the budget is spent, later images are not even decoded.
    if (image.width > int64_t(kMaxTipSide) || image.height > int64_t(kMaxTipSide)) {
        // Tested before the budget and the decoder so that the reason stays exact: DecodeAbrImage
        // also refuses such sides, but its plain false would be recorded as Unreadable.
        decoded.state = AbrImages::State::TooLarge;
    } else if (images.context->pixels.exhausted) {
        decoded.state = AbrImages::State::OverBudget;
    } else if (!DecodeAbrImage(image, decoded.plane)) {
        decoded.state = AbrImages::State::Unreadable;
    } else {
        decoded.state = AbrImages::State::Loaded;
    }
    return decoded;
}

// Sets the brush's tip to the decoded tip at `index`, or notes why the
// round dab stands in.  Returns whether the tip came over.
bool TakeTip(AbrImages& images, size_t index, std::string_view name, ImportedBrush& brush) {
    // `name` serves only the messages. The charge is tried only for a Loaded tip, so an image that
    // failed to decode costs the budget nothing.
    const AbrImages::Decoded& tip = AbrTipImage(images, index);
    VelmoBrushParams& p = brush.params;
    // Each brush that keeps the tip is charged for it, as the host copies
    // it out once per brush.
    if (tip.state == AbrImages::State::Loaded && TryCharge(images.context->pixels, tip.plane.byte_count())) {
        brush.tip = tip.plane;  // shares the pixels
        p.has_tip = 1;
        return true;
    }
    // Loaded gets here only when TryCharge refused, so it shares the budget note. has_tip is left
    // untouched on all these paths.
    switch (tip.state) {
        case AbrImages::State::TooLarge:
            AddNote(p, "tip larger than " + TipSideText() + " pixels: round dab used");
            LogToHost(*images.context,
                      "tip \"" + std::string(name) + "\" is larger than " + TipSideText() + " pixels: round dab used");
            break;
        case AbrImages::State::OverBudget:
        case AbrImages::State::Loaded:  // decoded, but past the budget
            AddNote(p, ImagesRunOutNote("tip", name));
            break;
        default:
            AddNote(p, "tip could not be read: round dab used");
            break;
    }
    return false;
}

// Gives the position, not a pointer, because AbrImages caches decoded tips under the same index.
// Among tips with equal IDs the first one wins.
std::optional<size_t> FindTip(const AbrFile& file, std::string_view id) {
    for (size_t i = 0; i < file.tips.size(); ++i) {
        if (file.tips[i].id == id) return i;
    }
    return std::nullopt;
}

// Works as FindTip does, over the patterns; the index is what AbrPatternImage expects.
std::optional<size_t> FindPattern(const AbrFile& file, std::string_view id) {
    for (size_t i = 0; i < file.patterns.size(); ++i) {
        if (file.patterns[i].id == id) return i;
    }
    return std::nullopt;
}

// The tip object: its bitmap or the round dab, the diameter, spacing,
// angle, roundness and hardness.
void MapTip(const DescriptorValue& tip, AbrImages& images, ImportedBrush& brush) {
    VelmoBrushParams& p = brush.params;
    const std::string& kind = tip.class_id;
    // Computed tips store a hardness, and so do airbrush and erodible ones.
    const double hardness = NumberItem(tip, "Hrdn", -1.0);
    // The -1 fallback stands for "not stored": hardness then keeps its value from
    // ResetBrushParams. Diameter, spacing and roundness below use the same test, so a stored 0
    // still counts.
    if (hardness >= 0.0) p.hardness = float(hardness / 100.0);
    if (kind == "sampledBrush") {
        const std::string_view id = TextItem(tip, "sampledData");
        const std::optional<size_t> index = FindTip(*images.file, id);
        if (!index) {
            AddNote(p, "tip not in the file: round dab used");
        } else if (TakeTip(images, *index, TextItem(tip, "Nm  ").empty() ? id : TextItem(tip, "Nm  "), brush)) {
            // Mirroring needs the bitmap, so it runs only after TakeTip succeeded. These flags
            // belong to the tip object; the preset has its own "flipX" and "flipY", which
            // MapShapeDynamics treats as flip jitter.
            MirrorPlane(brush.tip, FlagItem(tip, "flipX"), FlagItem(tip, "flipY"));
        }
    } else if (kind == "dBrush") {
        AddNote(p, "Photoshop bristle tip drawn as a round dab");
    } else if (kind == "dTips") {
        AddNote(p, "Photoshop erodible or airbrush tip drawn as a round dab");
    } else if (kind != "computedBrush") {
        AddNote(p, "tip not in the file: round dab used");
    }

    // The diameter Photoshop paints with, not the bitmap's own size.
    const double diameter = NumberItem(tip, "Dmtr", -1.0);
    if (diameter >= 0.0) {
        p.size = float(diameter);
    } else if (p.has_tip) {
        // With no stored diameter the bitmap's longer side is used, so a 300 by 200 tip gives 300.
        // A round dab without a diameter keeps the reset size.
        p.size = float(std::max(brush.tip.width, brush.tip.height));
    }
    // A missing "Intr" counts as spacing on; only a stored one can switch it off, and then "Spcn"
    // is ignored.
    const bool spaced = FindItem(tip, "Intr") == nullptr || FlagItem(tip, "Intr");
    const double spacing = NumberItem(tip, "Spcn", -1.0);
    if (!spaced) {
        AddNote(p, "spacing off in Photoshop: Velmo's spacing used");
    } else if (spacing >= 0.0) {
        p.spacing = float(spacing / 100.0);
    }
    const double roundness = NumberItem(tip, "Rndn", -1.0);
    if (roundness >= 0.0) p.roundness = float(roundness / 100.0);
    // Photoshop measures the angle counter-clockwise from the x axis, in
    // degrees, as the record does.
    p.angle = float(NumberItem(tip, "Angl", 0.0));
}

// Control 0 is "off", so nothing was lost and no note is due.
void NoteOtherControl(VelmoBrushParams& p, std::string_view what, int32_t control) {
    if (control != 0) AddNote(p, std::string(what) + " by " + ControlName(control) + " dropped");
}

// The jitters are cleared ahead of the switch test, so a preset with tip dynamics off ends with
// none, whatever ResetBrushParams set.
void MapShapeDynamics(const DescriptorValue& preset, VelmoBrushParams& p) {
    p.size_jitter = 0.0f;
    p.angle_jitter = 0.0f;
    if (!FlagItem(preset, "useTipDynamics")) return;
    if (const DescriptorValue* size = ObjectItem(preset, "szVr")) {
        const int32_t control = ControlOf(*size);
        // Only pen pressure becomes a curve. Its low end is "minimumDiameter", read from the
        // preset and not from "szVr": 20 percent is passed on as 0.2.
        if (control == kControlPressure) {
            p.size_curve_count =
                SetTwoPointCurve(p.size_curve, float(NumberItem(preset, "minimumDiameter", 0.0) / 100.0));
        } else {
            NoteOtherControl(p, "size", control);
        }
        p.size_jitter = JitterOf(*size);
    }
    if (const DescriptorValue* angle = ObjectItem(preset, "angleDynamics")) {
        const int32_t control = ControlOf(*angle);
        // Only "direction" (6) follows the stroke; "initial direction" (5) is a different control
        // and ends up as a note.
        if (control == kControlDirection) {
            p.follow_stroke = 1;
        } else {
            NoteOtherControl(p, "angle", control);
        }
        p.angle_jitter = JitterOf(*angle);
    }
    if (const DescriptorValue* roundness = ObjectItem(preset, "roundnessDynamics")) {
        NoteOtherControl(p, "roundness", ControlOf(*roundness));
        if (JitterOf(*roundness) > 0.0f) AddNote(p, "roundness jitter dropped");
    }
    if (FlagItem(preset, "flipX") || FlagItem(preset, "flipY")) AddNote(p, "flip jitter dropped");
}

// Scatter is cleared first so that the early return leaves dabs on the stroke. With "useScatter"
// off, the count and its dynamics are skipped too, without notes.
void MapScatter(const DescriptorValue& preset, VelmoBrushParams& p) {
    p.scatter = 0.0f;
    if (!FlagItem(preset, "useScatter")) return;
    if (const DescriptorValue* scatter = ObjectItem(preset, "scatterDynamics")) {
        // Photoshop throws a dab up to P % of the tip's radius to either
        // side, and the record's scatter counts in radii.
        p.scatter = JitterOf(*scatter);
        NoteOtherControl(p, "scatter", ControlOf(*scatter));
    }
    if (p.scatter > 0.0f && !FlagItem(preset, "bothAxes")) AddNote(p, "one-axis scatter thrown in every direction");
    const double count = NumberItem(preset, "Cnt ", 1.0);
    if (count > 1.0)
        AddNote(p, "scatter count " + DecimalText(WholeNumber(count, 1, INT32_MAX)) + ": one dab per step");
    if (const DescriptorValue* count_dynamics = ObjectItem(preset, "countDynamics")) {
        NoteOtherControl(p, "count", ControlOf(*count_dynamics));
        if (JitterOf(*count_dynamics) > 0.0f) AddNote(p, "count jitter dropped");
    }
}

// The tool's base opacity and flow are read before the "usePaintDynamics" test because they hold
// even when the dynamics are off.
void MapTransfer(const DescriptorValue& preset, VelmoBrushParams& p) {
    if (const DescriptorValue* options = ObjectItem(preset, "toolOptions")) {
        const double opacity = NumberItem(*options, "Opct", -1.0);
        const double flow = NumberItem(*options, "flow", -1.0);
        if (opacity >= 0.0) p.opacity = float(opacity / 100.0);
        if (flow >= 0.0) p.flow = float(flow / 100.0);
    }
    if (!FlagItem(preset, "usePaintDynamics")) return;
    const DescriptorValue* opacity = ObjectItem(preset, "opVr");
    const DescriptorValue* flow = ObjectItem(preset, "prVr");
    bool curved = false;
    // Opacity and flow compete for the record's one opacity curve, in that order. If both follow
    // pressure, opacity takes it and the brush notes "flow by pen pressure dropped"; if only flow
    // does, its minimum shapes the opacity curve.
    for (auto [dynamic, what] : {std::pair{opacity, "opacity"}, std::pair{flow, "flow"}}) {
        if (dynamic == nullptr) continue;
        const int32_t control = ControlOf(*dynamic);
        if (control == kControlPressure && !curved) {
            p.opacity_curve_count = SetTwoPointCurve(p.opacity_curve, float(NumberItem(*dynamic, "Mnm ", 0.0) / 100.0));
            curved = true;
        } else {
            NoteOtherControl(p, what, control);
        }
        if (JitterOf(*dynamic) > 0.0f) AddNote(p, std::string(what) + " jitter dropped");
    }
}

// The strength is zeroed before any return, and set again only once a pattern is in place, so
// every failed path leaves the brush without grain.
void MapTexture(const DescriptorValue& preset, AbrImages& images, ImportedBrush& brush) {
    VelmoBrushParams& p = brush.params;
    p.texture_strength = 0.0f;
    if (!FlagItem(preset, "useTexture")) return;
    const DescriptorValue* pattern = ObjectItem(preset, "Txtr");
    const std::string_view name = pattern != nullptr ? AbrDisplayName(TextItem(*pattern, "Nm  ")) : "";
    // Patterns are matched by "Idnt"; the name is only for the notes.
    const std::optional<size_t> index =
        pattern != nullptr ? FindPattern(*images.file, TextItem(*pattern, "Idnt")) : std::nullopt;
    if (!index) {
        AddNote(p, "pattern \"" + std::string(name) + "\" is not in the file: no paper texture");
        return;
    }
    const AbrImages::Decoded& texture = AbrPatternImage(images, *index);
    const bool loaded = texture.state == AbrImages::State::Loaded;
    // The charge is made even if another brush already caused the decode. A loaded pattern whose
    // charge is refused gets the budget note, not the "could not be read" one.
    if (!loaded || !TryCharge(images.context->pixels, texture.plane.byte_count())) {
        AddNote(p, loaded || texture.state == AbrImages::State::OverBudget
                       ? ImagesRunOutNote("pattern", name)
                       : "pattern \"" + std::string(name) + "\" could not be read: no paper texture");
        return;
    }
    brush.texture = texture.plane;
    if (FlagItem(preset, "InvT")) {
        for (uint8_t& value : brush.texture.pixels) value = uint8_t(255 - value);
    }
    p.has_texture = 1;
    // Depth and scale default to 100 percent, so a preset that leaves them out gets 1.0 for both.
    p.texture_strength = float(NumberItem(preset, "textureDepth", 100.0) / 100.0);
    p.texture_scale = float(NumberItem(preset, "textureScale", 100.0) / 100.0);
    const std::string_view mode = TextItem(preset, "textureBlendMode");
    if (!mode.empty() && mode != "Mltp") AddNote(p, "texture mode " + std::string(mode) + " applied as plain grain");
    if (NumberItem(preset, "textureBrightness", 0.0) != 0.0 || NumberItem(preset, "textureContrast", 0.0) != 0.0)
        AddNote(p, "texture brightness and contrast dropped");
    if (FlagItem(preset, "TxtC")) AddNote(p, "texture each tip dropped");
    if (const DescriptorValue* depth = ObjectItem(preset, "textureDepthDynamics")) {
        NoteOtherControl(p, "texture depth", ControlOf(*depth));
        if (JitterOf(*depth) > 0.0f) AddNote(p, "texture depth jitter dropped");
    }
}

// The tool the preset was saved for ("toolOptions" names it by its class):
// an eraser erases; the smudge tool and the mixer brush mix as a marker.
void MapTool(const DescriptorValue& preset, VelmoBrushParams& p) {
    // A tool class not listed here keeps the kind MapAbrPreset chose from "Rpt ".
    const DescriptorValue* options = ObjectItem(preset, "toolOptions");
    if (options == nullptr) return;
    const std::string& tool = options->class_id;
    if (tool == "ErTl") {
        p.kind = VELMO_KIND_ERASER;
    } else if (tool == "SmTl") {
        p.kind = VELMO_KIND_MARKER;
        AddNote(p, "Photoshop smudge tool painted as marker blending");
    } else if (tool == "wetBrushTool") {
        p.kind = VELMO_KIND_MARKER;
        AddNote(p, "Photoshop mixer brush painted as marker blending");
    }
}

}  // namespace

// `index` is not checked: it must be a valid position in the file's tips, as FindTip or a record's
// `tip` supplies.
const AbrImages::Decoded& AbrTipImage(AbrImages& images, size_t index) {
    return Decode(images, images.tips, images.file->tips[index].image, index);
}

const AbrImages::Decoded& AbrPatternImage(AbrImages& images, size_t index) {
    return Decode(images, images.patterns, images.file->patterns[index].image, index);
}

// Drops a "$$$/" resource prefix up to the first '=': "$$$/Brushes/Soft=Soft Round" gives "Soft
// Round". Without an '=' the name is returned whole. The result points into the argument's
// characters, so it must not outlive them.
std::string_view AbrDisplayName(std::string_view name) {
    const size_t equals = name.find('=');
    if (name.starts_with("$$$/") && equals != std::string_view::npos) return name.substr(equals + 1);
    return name;
}

void MapAbrPreset(const DescriptorValue& preset, std::string_view fallback_name, AbrImages& images,
                  ImportedBrush& brush) {
    VelmoBrushParams& p = brush.params;
    ResetBrushParams(p);
    const std::string_view name = AbrDisplayName(TextItem(preset, "Nm  "));
    // The test is on the stripped name, so one with nothing after its '=' also takes the fallback.
    StoreName(p, name.empty() ? fallback_name : name);
    p.kind = FlagItem(preset, "Rpt ") ? VELMO_KIND_AIRBRUSH : VELMO_KIND_BRUSH;
    if (const DescriptorValue* tip = ObjectItem(preset, "Brsh")) {
        MapTip(*tip, images, brush);
    } else {
        AddNote(p, "tip not in the file: round dab used");
    }
    MapShapeDynamics(preset, p);
    MapScatter(preset, p);
    MapTexture(preset, images, brush);
    // The dual brush keeps its switch inside its own object, so both the object and the flag are
    // needed before a note is due.
    if (const DescriptorValue* dual = ObjectItem(preset, "dualBrush"); dual && FlagItem(*dual, "useDualBrush")) {
        AddNote(p, "dual brush dropped");
    }
    if (FlagItem(preset, "useColorDynamics")) AddNote(p, "colour dynamics dropped");
    MapTransfer(preset, p);
    if (FlagItem(preset, "Wtdg")) AddNote(p, "wet edges dropped");
    if (FlagItem(preset, "Nose")) AddNote(p, "noise dropped");
    if (FlagItem(preset, "useBrushPose")) AddNote(p, "brush pose dropped");
    if (FlagItem(preset, "brushProjection")) AddNote(p, "brush projection dropped");
    // Runs after the "Rpt " choice above so that an eraser, smudge or mixer preset overrides the
    // airbrush kind.
    MapTool(preset, p);
}

// Serves version 1 and 2 records and also the stand-alone tips of MapAbrFile, which wraps each in
// a made-up record.
void MapAbrRecord(const AbrRecord& record, std::string_view fallback_name, AbrImages& images, ImportedBrush& brush) {
    VelmoBrushParams& p = brush.params;
    ResetBrushParams(p);
    StoreName(p, record.name.empty() ? fallback_name : std::string_view(record.name));
    p.kind = VELMO_KIND_BRUSH;
    p.spacing = float(record.spacing / 100.0);
    if (!record.sampled) {
        p.size = float(record.diameter);
        p.roundness = float(record.roundness / 100.0);
        p.angle = float(record.angle);
        p.hardness = float(record.hardness / 100.0);
        // A computed record must stop here: its `tip` is still the default 0, which would fetch an
        // unrelated tip.
        return;
    }
    // If the tip can't be used the brush is still kept, as a round dab at the reset size.
    if (TakeTip(images, record.tip, fallback_name, brush)) {
        p.size = float(std::max(brush.tip.width, brush.tip.height));
    }
}

void MapAbrFile(ImportContext& context, const AbrFile& file, std::string_view stem,
                std::vector<ImportedBrush>& brushes) {
    AbrImages images(file, context);
    // Numbers follow the brushes already in the vector: with two present and the stem "ink", the
    // next is "ink 3". It must be called before the push_back.
    auto next_name = [&] { return std::string(stem) + " " + DecimalText(int64_t(brushes.size()) + 1); };
    // Asked only when another entry is waiting, so a file with exactly kMaxAbrPresets brushes gets
    // no note. The note goes on the last brush kept.
    auto full = [&] {
        if (brushes.size() < kMaxAbrPresets) return false;
        AddNote(brushes.back().params, CutAtLimitNote("the file", kMaxAbrPresets, "brushes"));
        return true;
    };
    if (file.has_presets) {
        const DescriptorValue* list = FindItem(file.presets, "Brsh");
        if (list != nullptr && list->type == DescriptorType::List) {
            for (const DescriptorValue& preset : list->list) {
                // The loop stops instead of skipping on, since an incomplete preset marks where
                // reading failed. This also keeps the brush count equal to the number of the last
                // preset taken, which the log message below relies on.
                if (!preset.complete || preset.type != DescriptorType::Object) break;
                if (full()) break;
                ImportedBrush brush;
                MapAbrPreset(preset, next_name(), images, brush);
                brushes.push_back(std::move(brush));
            }
        }
        if (!file.problem.empty()) {
            LogToHost(context, "brush presets after number " + DecimalText(int64_t(brushes.size())) +
                                   " skipped: " + file.problem);
        }
        // A file with a descriptor ends here even if that gave no brushes; its tips are not then
        // mapped on their own.
        return;
    }
    if (file.version <= 2) {
        for (const AbrRecord& record : file.records) {
            if (full()) break;
            ImportedBrush brush;
            MapAbrRecord(record, next_name(), images, brush);
            brushes.push_back(std::move(brush));
        }
        if (!file.problem.empty() && !brushes.empty()) {
            LogToHost(context,
                      "records after number " + DecimalText(int64_t(brushes.size())) + " skipped: " + file.problem);
        }
        return;
    }
    // Sampled tips without presets: one plain brush each.
    for (size_t i = 0; i < file.tips.size(); ++i) {
        if (full()) break;
        ImportedBrush brush;
        AbrRecord record;
        record.sampled = true;
        record.tip = i;
        MapAbrRecord(record, next_name(), images, brush);
        // The made-up record's default spacing of 0 did not come from the file, so it is replaced.
        // This must follow MapAbrRecord, which writes the spacing itself.
        brush.params.spacing = -1.0f;
        brushes.push_back(std::move(brush));
    }
}

}  // namespace velmo
