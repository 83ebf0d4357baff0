// Names in the code pages SAI installations are written in, and the choice
// of page for an installation from the files its lists name.
#include "toolparam_import/sai/code_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bmp_fixtures.h"
#include "common/platform.h"
#include "fixtures.h"
#include "sai_tree.h"
#include "toolparam_import/sai/sai_resources.h"

namespace velmo {
namespace {

using fixtures::BytesOf;

// "水墨" (ink wash) in GBK and in Big5, "ソフト" (soft) in Shift-JIS and
// "종이" (paper) in code page 949, each with its UTF-8 form.
const std::string kInkGbk = "\xCB\xAE\xC4\xAB", kInkBig5 = "\xA4\xF4\xBE\xA5";
const std::string kInkUtf8 = "\xE6\xB0\xB4\xE5\xA2\xA8";
const std::string kSoftShiftJis = fixtures::kSoftShiftJis, kSoftUtf8 = fixtures::kSoftUtf8;
const std::string kPaperKorean = "\xC1\xBE\xC0\xCC", kPaperUtf8 = "\xEC\xA2\x85\xEC\x9D\xB4";

TEST(CodePages, SystemPageComesFirstThenTheOtherEastAsianPages) {
    // Where there is no system page, 932 stands in for it and is not tried twice.
    EXPECT_EQ(CandidateCodePages(), (std::vector<uint32_t>{kSystemCodePage, 936, 949, 950}));
}

TEST(CodePages, DecodeReportsSequencesThePageCannotRead) {
    struct Case {
        std::string text;
        uint32_t page;
        bool clean;
        std::string utf8;  // when clean
    } cases[] = {
        {"blotmap\\ink.bmp", 950, true, "blotmap\\ink.bmp"},  // ASCII reads alike in every page
        {kSoftShiftJis, kSystemCodePage, true, kSoftUtf8},    // the trail byte 0x5C is no separator
        {kSoftShiftJis, 932, true, kSoftUtf8},
        {kSoftShiftJis, 949, false, ""},
        {kSoftShiftJis, 950, false, ""},
        {kInkGbk, 936, true, kInkUtf8},
        {kInkBig5, 950, true, kInkUtf8},
        {kInkBig5, 936, false, ""},
        {kPaperKorean, 949, true, kPaperUtf8},
        {"\x82\xA0", 932, true, "\xE3\x81\x82"},  // "あ"
        {"\xA0", 932, true, "\xEF\xA3\xB0"},      // a single byte Windows maps into private use
        {"ink\x82", 932, false, ""},              // a lead byte with nothing after it
        {"\x85\x40", 932, false, ""},             // a pair the page leaves unmapped
        {"\x80", 936, true, "\xE2\x82\xAC"},      // the euro sign
        {"\xC1\xBE\xC0\xCC", 1252, false, ""},    // a page that is not tried is not read
    };
    for (const Case& c : cases) {
        std::string utf8 = "left over";
        EXPECT_EQ(DecodeInCodePage(c.text, c.page, utf8), c.clean) << c.page << " " << c.text;
        EXPECT_EQ(utf8, c.utf8) << c.page << " " << c.text;
    }
}

// A name the chosen page cannot read falls back to the system page's
// reading, which is always UTF-8; the system page reads as AnsiToUtf8.
TEST(CodePages, TextAlwaysComesOutAsUtf8) {
    EXPECT_EQ(SaiTextToUtf8(kInkGbk, 936), kInkUtf8);
    EXPECT_EQ(SaiTextToUtf8(kSoftShiftJis, 950), kSoftUtf8);
    EXPECT_EQ(SaiTextToUtf8(kSoftShiftJis, kSystemCodePage), kSoftUtf8);
    EXPECT_EQ(SaiTextToUtf8("ink\x82", 936), AnsiToUtf8("ink\x82"));
}

// Which page an installation's lists decide on.  Each case is a folder
// whose brushform.conf names the `listed` files (bytes as SAI saved them)
// and which holds the `present` files (UTF-8 names).
TEST(DecideSaiCodePage, ThePageUnderWhichTheListedFilesAreFound) {
    WorkAllowance work;
    struct Case {
        const char* what;
        std::vector<std::string> listed;
        std::vector<std::string> present;
        uint32_t page;
    } cases[] = {
        {"no lists at all", {}, {}, kSystemCodePage},
        {"plain ASCII, files missing", {"blotmap\\a.bmp"}, {}, kSystemCodePage},
        {"Shift-JIS, found by the system page",
         {"blotmap\\" + kSoftShiftJis + ".bmp"},
         {"blotmap/" + kSoftUtf8 + ".bmp"},
         kSystemCodePage},
        {"GBK, found only as GBK",
         {"blotmap\\" + kInkGbk + ".bmp", "blotmap\\x.bmp"},
         {"blotmap/" + kInkUtf8 + ".bmp"},
         936},
        {"Big5, GBK reads it as broken, found as Big5",
         {"blotmap\\" + kInkBig5 + ".bmp"},
         {"blotmap/" + kInkUtf8 + ".bmp"},
         950},
        {"949", {"brushtex\\" + kPaperKorean + ".bmp"}, {"brushtex/" + kPaperUtf8 + ".bmp"}, 949},
        {"GBK that the system page reads cleanly, nothing found anywhere",
         {"blotmap\\" + kInkGbk + ".bmp"},
         {},
         kSystemCodePage},
        {"broken under the system page, nothing found: the first page that reads it",
         {"blotmap\\\xB9\xF8\xC1\xFC.bmp"},  // "번짐" in 949: broken as Shift-JIS
         {},
         936},
        {"the page that finds more wins",
         {"blotmap\\" + kInkGbk + ".bmp", "blotmap\\" + kInkGbk + kInkGbk + ".bmp"},
         {"blotmap/" + kInkUtf8 + ".bmp"},
         936},
        // Big5 finds the ink, but reads the Shift-JIS name as broken; the
        // system page reads both cleanly and keeps its place.
        {"a broken page is never chosen",
         {"blotmap\\" + kInkBig5 + ".bmp", "blotmap\\" + kSoftShiftJis + ".bmp"},
         {"blotmap/" + kInkUtf8 + ".bmp"},
         kSystemCodePage},
        {"broken in every page", {"blotmap\\ink\x81"}, {}, kSystemCodePage},
    };
    for (const Case& c : cases) {
        fixtures::TempDir dir;
        if (!c.listed.empty()) {
            std::vector<std::string> lines;
            for (const std::string& file : c.listed) lines.push_back("1," + file);
            dir.Write("brushform.conf", fixtures::CrLfText(lines));
        }
        for (const std::string& file : c.present) dir.Write(file, fixtures::FlatBmp(2, 2, 9));
        EXPECT_EQ(DecideSaiCodePage(work, dir.path().string()), c.page) << c.what;
    }
}

// Every list of the installation has its say: a texture list alone decides.
TEST(DecideSaiCodePage, EveryListCounts) {
    WorkAllowance work;
    for (const char* list : {"brushtex.conf", "papertex.conf"}) {
        fixtures::TempDir dir;
        dir.Write("brushform.conf", fixtures::CrLfText({"1,blotmap\\a.bmp"}));
        dir.Write(list, fixtures::CrLfText({"brushtex\\" + kInkGbk + ".bmp"}));
        dir.Write("brushtex/" + kInkUtf8 + ".bmp", fixtures::FlatBmp(2, 2, 9));
        EXPECT_EQ(DecideSaiCodePage(work, dir.path().string()), 936u) << list;
    }
}

}  // namespace
}  // namespace velmo
