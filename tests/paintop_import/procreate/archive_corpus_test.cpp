// The shared real Procreate brushes' archives, held to values read from
// them by hand: Seed.brush's binary Brush.archive (read out of its ZIP) and
// the geologic template's XML one.  Skipped when the files are not beside
// the repository.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codecs/zip_reader.h"
#include "fixtures.h"
#include "paintop_import/procreate/brush_archive.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const fs::path kCorpus = VELMO_PROCREATE_CORPUS;

// The archive of a real brush: a ZIP's Brush.archive, or the file itself.
bool ArchiveBytes(const fs::path& path, bool zipped, Bytes& out) {
    WorkAllowance work;
    const Bytes file = fixtures::FileBytes(path);
    if (!zipped) {
        out = file;
        return !out.empty();
    }
    std::vector<ZipEntry> entries;
    if (!ReadZipDirectory(work, file, entries)) return false;
    for (const ZipEntry& entry : entries) {
        if (entry.name != "Brush.archive") continue;
        UnpackedMember member;
        if (!UnpackZipMember(work, file, entry, member)) return false;
        out.assign(member.bytes.begin(), member.bytes.end());
        return true;
    }
    return false;
}

struct NumberCase {
    const char* key;
    double value;
};

struct CorpusCase {
    const char* file;
    bool zipped;
    const char* name;
    // Keys by kind: numbers and booleans, texts, curves, unset; the rest
    // (colour data, dates, saved-size arrays, roll parameters) are left out.
    size_t numbers, texts, curves, unset;
    std::vector<NumberCase> values;
    std::vector<std::pair<const char*, const char*>> strings;
    std::vector<const char*> unset_keys;
    const char* curve_key;  // a curve and its points, or null
    ArchivedCurve curve;
};

const CorpusCase kCases[] = {
    {"seed/Seed.brush",
     true,
     "Seed",
     184,
     2,
     9,
     5,
     {{"paintSize", 1.0},
      {"maxSize", 2.9369335174560547},
      {"minSize", 8.351838005182799e-06},
      {"plotSpacing", 0.0025825779885053635},
      {"plotJitter", 0.0},
      {"dynamicsGlazedFlow", 1.0},
      {"dynamicsPressureOpacity", 1.0},
      {"dynamicsSmudgeAccumulation", 0.7002133727073669},
      {"dynamicsWetAccumulation", 0.7501393556594849},
      {"smudgeSize", 0.3586539328098297},
      {"shapeInverted", 0.0},
      {"blendGammaCorrect", 1.0},
      {"textureApplication", 0.0},
      {"textureScale", 1.0},
      {"grainDepth", 1.0},
      {"version", 2.0}},
     {{"bundledGrainPath", "Brush-Preset-Blank.png"}},
     {"authorName", "bundledShapePath"},
     "dynamicsPressureSizeCurve",
     {{0.0, 0.0}, {1.0, 1.0}}},
    {"geologic-template/Brush.archive",
     false,
     "TITLE PLACEHOLDER",
     47,
     2,
     0,
     1,
     {{"paintSize", 0.6283186674118042},
      {"maxSize", 1.0},
      {"minSize", 5.3976677918399218e-06},
      {"plotSpacing", 0.0},
      {"paintOpacity", 0.65375620126724243},
      {"dynamicsGlazeFlow", 1.0},
      {"dynamicsSpeedSize", -0.0041666668839752674},
      {"textureScale", 0.952198326587677},
      {"taperEndLength", 0.086761176586151123},
      {"shapeOrientation", 1.0},
      {"oriented", 1.0},
      {"shapeRandomise", 0.0}},
     {{"bundledShapePath", "Brush-Preset-Medium.png"}},
     {"bundledGrainPath"},
     nullptr,
     {}},
};

TEST(ProcreateArchiveCorpus, SharedArchivesHoldTheirValues) {
    if (!fs::exists(kCorpus)) GTEST_SKIP() << "no shared Procreate brushes at " << kCorpus;
    for (const CorpusCase& c : kCases) {
        SCOPED_TRACE(c.file);
        Bytes bytes;
        ASSERT_TRUE(ArchiveBytes(kCorpus / c.file, c.zipped, bytes));
        ArchivedBrush brush;
        const ReadResult result = ReadBrushArchive(bytes, brush);
        ASSERT_TRUE(result) << result.message;
        EXPECT_EQ(brush.texts.at("name"), c.name);
        EXPECT_EQ(brush.numbers.size(), c.numbers);
        EXPECT_EQ(brush.texts.size(), c.texts);
        EXPECT_EQ(brush.curves.size(), c.curves);
        EXPECT_EQ(brush.unset.size(), c.unset);
        for (const NumberCase& value : c.values) {
            ASSERT_TRUE(brush.numbers.contains(value.key)) << value.key;
            EXPECT_DOUBLE_EQ(brush.numbers.at(value.key), value.value) << value.key;
        }
        for (const auto& [key, text] : c.strings) EXPECT_EQ(brush.texts.at(key), text) << key;
        for (const char* key : c.unset_keys) {
            EXPECT_NE(std::find(brush.unset.begin(), brush.unset.end(), key), brush.unset.end()) << key;
        }
        if (c.curve_key != nullptr) {
            EXPECT_EQ(brush.curves.at(c.curve_key), c.curve);
        }
        // Colour data and roll parameters are objects the mapping has no
        // use for: left out, not misread as texts or curves.
        EXPECT_FALSE(brush.texts.contains("color") || brush.curves.contains("color"));
    }
}

}  // namespace
}  // namespace velmo
