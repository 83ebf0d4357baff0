// Names in the code pages SAI installations are written in, and the choice
// of page for an installation from the files its lists name.
#include "toolparam_import/sai/code_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "bmp_fixtures.h"
#include "common/import_limits.h"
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
        // Nothing found anywhere: the names themselves decide.
        {"GBK that the system page reads as half-width katakana", {"blotmap\\" + kInkGbk + ".bmp"}, {}, 936},
        {"949, broken under the system page, its hangul hanzi in GBK too: the narrower block",
         {"blotmap\\\xB9\xF8\xC1\xFC.bmp"},  // "번짐"
         {},
         949},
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
        EXPECT_EQ(DecideSaiCodePage(work, {dir.path().string()}), c.page) << c.what;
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
        EXPECT_EQ(DecideSaiCodePage(work, {dir.path().string()}), 936u) << list;
    }
}

// Names in Big5, GBK, Shift-JIS and 949 as SAI saves them.
const std::string kLineworkPenBig5 = "\xB4\x79\xBD\x75\xB5\xA7";  // "描線筆"
const std::string kPencilBig5 = "\xB9]\xB5\xA7";                  // "鉛筆"
const std::string kWatercolourBig5 = "\xA4\xF4\xB1m\xB5\xA7";     // "水彩筆"
const std::string kPencilGbk = "\xC7\xA6\xB1\xCA";                // "铅笔"
const std::string kPencilShiftJis = "\x89\x94\x95M";              // "鉛筆"
const std::string kAirbrushShiftJis =
    "\x83G\x83"
    "A\x83u\x83\x89\x83V";                                     // "エアブラシ"
const std::string kPencilKorean = "\xBF\xAC\xC7\xCA";          // "연필"
const std::string kEraserKorean = "\xC1\xF6\xBF\xEC\xB0\xB3";  // "지우개"

// The characters of each page's common block, counted on the bytes as the
// page pairs them.
TEST(CodePages, CommonBlockCharacters) {
    struct Case {
        std::string text;
        uint32_t page;
        int64_t count;
    } cases[] = {
        {kPencilShiftJis, 932, 2},             // JIS level 1 kanji
        {kAirbrushShiftJis, 932, 0},           // katakana are not kanji
        {kLineworkPenBig5, 950, 3},            // trail bytes 0x79 and 0x75 are Big5's
        {kLineworkPenBig5, 936, 1},            // as GBK only the last is GB2312 level 1
        {kLineworkPenBig5, 949, 1},            // and as 949 only the last is KS X 1001 hangul
        {kInkGbk, 936, 2},                     // 水墨
        {kInkGbk, 950, 1},                     // CB AE lies past Big5's frequent hanzi
        {kPaperKorean, 949, 2},                // 종이
        {"\xA4\x5C\xA4\x5C", 950, 2},          // 0x5C is a trail byte, not a character
        {"ink \xB5", 950, 0},                  // a lead byte at the end pairs with nothing
        {"\xB0\xA1\xD7\xFE\xD8\xA1", 936, 2},  // rows B0 to D7 only
        {kPaperKorean, 1252, 0},               // a page without a block
    };
    for (const Case& c : cases) EXPECT_EQ(CommonBlockCharacters(c.text, c.page), c.count) << c.page << " " << c.text;
}

// Names alone tell the page: every name read cleanly, none as half-width
// katakana, private use or control characters, the most in the block.
TEST(CodePages, NamesChooseThePageTheyReadAsCommonText) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        uint32_t page;
    } cases[] = {
        {"no names", {}, kSystemCodePage},
        {"Big5, half-width katakana in the system page", {kLineworkPenBig5, kPencilBig5, kWatercolourBig5}, 950},
        {"one Big5 name that GBK reads as rare hanzi", {kLineworkPenBig5}, 950},
        {"GBK", {kPencilGbk, kInkGbk}, 936},
        {"Shift-JIS", {kPencilShiftJis, kAirbrushShiftJis}, kSystemCodePage},
        {"katakana alone: nothing in any block, the system page", {kAirbrushShiftJis}, kSystemCodePage},
        // GB2312 level 1 reads every KS X 1001 hangul as a hanzi: the tie
        // goes to the narrower block.
        {"949", {kPencilKorean, kEraserKorean}, 949},
        {"private use in the system page, then the narrower block", {"\xF0\x40"}, 936},
        {"broken in every page", {"ink\x81"}, kSystemCodePage},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseCodePageForNames(c.names), c.page) << c.what;
}

// Without lists that decide, the tool files' names do.  Each case is a
// tree of `files` (relative path, contents), the tool at `tool` and the
// installation at `installation` (both relative; empty for none).
TEST(DecideSaiCodePage, WithoutListsTheToolNamesDecide) {
    WorkAllowance work;
    auto tool = [](const std::string& name) { return BytesOf("[ToolParam]\r\nid=1\r\nname=" + name + "\r\n"); };
    using Files = std::vector<std::pair<std::string, fixtures::Bytes>>;
    struct Case {
        const char* what;
        Files files;
        std::string installation, tool, own_name;
        uint32_t page;
    } cases[] = {
        {"an installation without lists",
         {{"SAI/sai.exe", BytesOf("MZ")},
          {"SAI/toolnrm/a.ini", tool(kPencilBig5)},
          {"SAI/toolnrm/b.ini", tool(kWatercolourBig5)}},
         "SAI",
         "SAI/toolnrm/pen.ini",
         kLineworkPenBig5,
         950},
        {"lists in plain ASCII, and the line-work tools",
         {{"SAI/brushform.conf", BytesOf("1,blotmap\\ink.bmp\r\n")}, {"SAI/toollnw/a.ini", tool(kLineworkPenBig5)}},
         "SAI",
         "SAI/toolnrm/pen.ini",
         "",
         950},
        {"a list opened on its own, its installation's tools",
         {{"SAI/papertex.conf", BytesOf("papertex\\a.bmp\r\n")}, {"SAI/toolnrm/a.ini", tool(kInkGbk)}},
         "SAI",
         "",
         "",
         936},
        {"lists whose files are found decide over the names",
         {{"SAI/brushform.conf", BytesOf("1,blotmap\\" + kInkGbk + ".bmp\r\n")},
          {"SAI/blotmap/" + kInkUtf8 + ".bmp", fixtures::FlatBmp(2, 2, 9)},
          {"SAI/toolnrm/a.ini", tool(kLineworkPenBig5)}},
         "SAI",
         "SAI/toolnrm/pen.ini",
         "",
         936},
        {"listed names whose files are missing count with the tools'",
         {{"SAI/brushform.conf", BytesOf("1,blotmap\\" + kLineworkPenBig5 + ".bmp\r\n")}},
         "SAI",
         "SAI/toolnrm/pen.ini",
         "",
         950},
        {"no installation: the tool's own folder",
         {{"loose/a.ini", tool(kLineworkPenBig5)}, {"loose/b.ini", tool(kPencilBig5)}},
         "",
         "loose/pen.ini",
         "",
         950},
        {"no installation: SAI's tool folders beside the tool's",
         {{"copy/toollnw/a.ini", tool(kLineworkPenBig5)}},
         "",
         "copy/toolnrm/pen.ini",
         "",
         950},
        {"other folders beside it are not read",
         {{"copy/other/a.ini", tool(kLineworkPenBig5)}},
         "",
         "copy/toolnrm/pen.ini",
         "",
         kSystemCodePage},
        {"the tool's own name alone", {}, "", "pen.ini", kLineworkPenBig5, 950},
        {"UTF-16 tools, SAI 2 files and other files are not read",
         {{"SAI/sai.exe", BytesOf("MZ")},
          {"SAI/toolnrm/u.ini", fixtures::Utf16LeFile("[ToolParam]\r\nname=\xE7\xAD\x86\r\n")},
          {"SAI/toolnrm/s.ini", BytesOf("[Parameters]\r\nname=" + kLineworkPenBig5 + "\r\n")},
          {"SAI/toolnrm/a.txt", tool(kLineworkPenBig5)}},
         "SAI",
         "SAI/toolnrm/pen.ini",
         "",
         kSystemCodePage},
        {"a name past the start of its file is not read",
         {{"SAI/toolnrm/a.ini", BytesOf("[ToolParam]\r\n" + std::string(kMaxSaiToolNameBytes, ';') +
                                        "\r\nname=" + kLineworkPenBig5 + "\r\n")}},
         "SAI",
         "SAI/toolnrm/pen.ini",
         "",
         kSystemCodePage},
    };
    for (const Case& c : cases) {
        fixtures::TempDir dir;
        for (const auto& [path, bytes] : c.files) dir.Write(path, bytes);
        auto full = [&](const std::string& relative) {
            return relative.empty() ? std::string() : (dir.path() / relative).string();
        };
        EXPECT_EQ(DecideSaiCodePage(work, {full(c.installation), full(c.tool), c.own_name}), c.page) << c.what;
    }
}

}  // namespace
}  // namespace velmo
