// Brush.archive and brushset.plist flattened for the mapping: archives
// written by the fixture writer in both forms, and archives changed by hand
// where a reference goes wrong.
#include "paintop_import/procreate/brush_archive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/import_limits.h"
#include "plist_fixtures.h"

namespace velmo {
namespace {

using fixtures::ArchiveKeys;
using fixtures::CurveValue;
using fixtures::PlistForm;
using fixtures::UnsetValue;

const PlistForm kForms[] = {PlistForm::Binary, PlistForm::Xml};

std::string FormName(PlistForm form) { return form == PlistForm::Binary ? "binary" : "XML"; }

TEST(BrushArchive, EveryValueKindLandsInItsPlace) {
    const ArchiveKeys keys = {
        {"name", std::string("Dry Ink \xC3\xA9\xF0\x9F\x96\x8C")},  // two-byte and four-byte UTF-8
        {"paintSize", 0.25},
        {"plotSpacing", 0.0025825779885053635},
        {"shapeCount", int64_t(3)},
        {"blendMode", int64_t(-2)},
        {"shapeInverted", true},
        {"textureInverted", false},
        {"bundledShapePath", std::string("Brush-Preset-Soft.png")},
        {"bundledGrainPath", UnsetValue{}},
        {"dynamicsPressureSizeCurve", CurveValue{{{0, 0}, {0.25, 0.5}, {1, 1}}}},
        {"emptyCurve", CurveValue{}},
        {"longName", std::string(300, 'x')},  // past the one-byte count
    };
    for (const PlistForm form : kForms) {
        SCOPED_TRACE(FormName(form));
        ArchivedBrush brush;
        ASSERT_TRUE(ReadBrushArchive(fixtures::MakeBrushArchive(keys, form), brush));
        EXPECT_EQ(brush.texts.at("name"), "Dry Ink \xC3\xA9\xF0\x9F\x96\x8C");
        EXPECT_EQ(brush.texts.at("bundledShapePath"), "Brush-Preset-Soft.png");
        EXPECT_EQ(brush.texts.at("longName"), std::string(300, 'x'));
        EXPECT_DOUBLE_EQ(brush.numbers.at("paintSize"), 0.25);
        EXPECT_DOUBLE_EQ(brush.numbers.at("plotSpacing"), 0.0025825779885053635);
        EXPECT_EQ(brush.numbers.at("shapeCount"), 3.0);
        EXPECT_EQ(brush.numbers.at("blendMode"), -2.0);
        EXPECT_EQ(brush.numbers.at("shapeInverted"), 1.0);
        EXPECT_EQ(brush.numbers.at("textureInverted"), 0.0);
        EXPECT_EQ(brush.unset, std::vector<std::string>{"bundledGrainPath"});
        const ArchivedCurve expected = {{0, 0}, {0.25, 0.5}, {1, 1}};
        EXPECT_EQ(brush.curves.at("dynamicsPressureSizeCurve"), expected);
        EXPECT_TRUE(brush.curves.at("emptyCurve").empty());
        // The class reference is the archive's, not a setting.
        EXPECT_FALSE(brush.numbers.contains("$class") || brush.texts.contains("$class"));
        EXPECT_EQ(brush.numbers.size() + brush.texts.size() + brush.curves.size() + brush.unset.size(), keys.size());
    }
}

TEST(BrushArchive, BrushSetListsReadInBothForms) {
    const std::vector<std::string> brushes = {"6E9F1A2B-0000-4000-8000-000000000001",
                                              "6E9F1A2B-0000-4000-8000-000000000002", "caf\xC3\xA9"};
    for (const PlistForm form : kForms) {
        SCOPED_TRACE(FormName(form));
        BrushSetList list;
        ASSERT_TRUE(ReadBrushSetList(fixtures::MakeBrushSetPlist("Inks & <Pens>", brushes, form), list));
        EXPECT_EQ(list.name, "Inks & <Pens>");
        EXPECT_EQ(list.brushes, brushes);
    }
}

}  // namespace
}  // namespace velmo
