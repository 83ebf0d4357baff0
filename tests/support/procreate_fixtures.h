// Procreate brushes written by code: a .brush (a ZIP with Brush.archive at
// its root) and a .brushset (a ZIP of one such folder per brush and
// brushset.plist listing them).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fixtures.h"
#include "plist_fixtures.h"
#include "zip_fixtures.h"

namespace fixtures {

// One brush's files; an empty image is left out of the ZIP.
struct ProcreateBrushFixture {
    std::string folder;  // a set's folder (a UUID), unused for a .brush
    velmo::fixtures::ArchiveKeys keys;
    Bytes shape, grain, thumbnail;
    bool dual_brush = false;  // adds Sub01/ with a brush of its own
    bool reset_copy = false;  // adds Reset/ with a differing factory copy
};

// The members of one brush below `prefix` ("" or "<folder>/"), archive
// first, Deflate-packed.
std::vector<ZipMember> ProcreateBrushMembers(const ProcreateBrushFixture& brush, const std::string& prefix,
                                             velmo::fixtures::PlistForm form);

// A .brush of one brush.
Bytes ProcreateBrushFile(const ProcreateBrushFixture& brush,
                         velmo::fixtures::PlistForm form = velmo::fixtures::PlistForm::Binary);

// A .brushset: brushset.plist first (naming `listed`, or every folder in
// order when not given), then each brush's folder.
Bytes ProcreateBrushSet(const std::vector<ProcreateBrushFixture>& brushes,
                        const std::optional<std::vector<std::string>>& listed = std::nullopt,
                        velmo::fixtures::PlistForm form = velmo::fixtures::PlistForm::Binary);

// Files of every kind the reader meets, named by what they hold: a set in
// list order with listed folders missing and unlisted ones, directory
// entries and __MACOSX members; the same in XML lists; a dual brush with
// its factory copy; an inverted shape and grain; a set with a damaged
// archive; a set and a brush that give nothing.
struct ProcreateFile {
    std::string name;
    Bytes bytes;
};
std::vector<ProcreateFile> ProcreateFixtureFiles();

// samples/ink-and-grain.brushset: "Grain Ink" with its own 32 x 32 shape,
// a 16 x 16 grain and a thumbnail, and "Soft Airbrush" on Procreate's
// built-in soft shape.
Bytes ProcreateSampleSet();

}  // namespace fixtures
