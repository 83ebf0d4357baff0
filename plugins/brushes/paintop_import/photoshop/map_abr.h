// A Photoshop brush file's presets (or, without presets, its records and
// tips) to Velmo brushes: tip, diameter, spacing, angle, roundness, shape
// dynamics, scatter, transfer and texture, with a note for each setting
// the record cannot carry.
#pragma once

#include <string_view>
#include <vector>

#include "common/brush_record.h"
#include "common/import_context.h"
#include "paintop_import/photoshop/abr_file.h"

namespace velmo {

// The file's tips and patterns, each decoded at most once per import and
// shared by the brushes that use it.
struct AbrImages {
    enum class State : uint8_t { NotTried, Loaded, Unreadable, TooLarge, OverBudget };
    struct Decoded {
        State state = State::NotTried;
        GrayPlane plane;
    };
    const AbrFile* file = nullptr;
    ImportContext* context = nullptr;  // the import's: its pixel budget and the host's log
    std::vector<Decoded> tips;
    std::vector<Decoded> patterns;

    AbrImages(const AbrFile& source, ImportContext& import)
        : file(&source), context(&import), tips(source.tips.size()), patterns(source.patterns.size()) {}
};

// The decoded tip or pattern at `index`, decoded the first time; each
// brush that keeps it charges it to the pixel budget.
const AbrImages::Decoded& AbrTipImage(AbrImages& images, size_t index);
const AbrImages::Decoded& AbrPatternImage(AbrImages& images, size_t index);

// One "brushPreset" object to a brush named `fallback_name` when it has no name.
void MapAbrPreset(const DescriptorValue& preset, std::string_view fallback_name, AbrImages& images,
                  ImportedBrush& brush);

// One record of a version 1 or 2 file.
void MapAbrRecord(const AbrRecord& record, std::string_view fallback_name, AbrImages& images, ImportedBrush& brush);

// Every brush of the file, in order, appended to `brushes`; what had to be
// skipped is told to the host's log.
void MapAbrFile(ImportContext& context, const AbrFile& file, std::string_view stem,
                std::vector<ImportedBrush>& brushes);

// A preset or pattern name as Photoshop shows it: "$$$/…=Name" shows Name.
std::string_view AbrDisplayName(std::string_view name);

}  // namespace velmo
