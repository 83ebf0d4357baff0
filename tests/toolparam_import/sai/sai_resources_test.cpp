/*
 * Pins down the helpers that lead from a SAI tool or list to a bitmap on disk and a brush name.
 * List files are written to a temporary folder, read back and compared as number and file name,
 * still in the bytes they were saved in. Path helpers are driven by tables of input and expected
 * output, with both kinds of slash. Conversion to UTF-8 comes last, in AnsiToUtf8 and
 * StoreBrushName, and the expected results assume that the system page behaves as code page 932.
 */
#include "toolparam_import/sai/sai_resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/brush_record.h"
#include "common/paths.h"
#include "common/platform.h"
#include "fixtures.h"

namespace velmo {
namespace {

using fixtures::BytesOf;
using fixtures::TempDir;

// "あ" (U+3042): two bytes in Shift-JIS, three in UTF-8.
constexpr const char* kSjisA = "\x82\xA0";
constexpr const char* kUtf8A = "\xE3\x81\x82";

// Whether `text` is well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool IsUtf8(std::string_view text) {
    // Walks one character at a time: the lead byte gives the length, the following bytes add six
    // bits each, and the finished code is then checked for range. An empty text counts as
    // well-formed.
    for (size_t i = 0; i < text.size();) {
        const uint8_t c = uint8_t(text[i]);
        // The leading one bits give the length: 0xE3 >> 4 is 0xE, so three bytes. A stray
        // continuation byte such as 0x80 matches no pattern and gives 0, which the next line
        // refuses.
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        // The mask drops the length bits of the lead byte: 0x1F, 0x0F or 0x07 for two, three or
        // four bytes. E3 81 82 starts as 3, becomes 0xC1, then 0x3042.
        uint32_t code = length == 1 ? c : c & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            if ((uint8_t(text[i + k]) & 0xC0) != 0x80) return false;
            code = code << 6 | (uint8_t(text[i + k]) & 0x3F);
        }
        // Indexed by length. A code below the smallest for its length is overlong: C0 80 decodes
        // to 0, which is under 0x80 and refused.
        const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

struct Entry {
    uint32_t number;
    std::string file;
    // EXPECT_EQ on vectors of Entry needs this comparison.
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> EntriesOf(const std::vector<SaiListEntry>& list) {
    std::vector<Entry> out;
    for (const SaiListEntry& entry : list) out.push_back({entry.number, entry.file});
    return out;
}

// Puts the text through a real file in a fresh folder. The entries hold their own copies of the
// names, so they outlive the folder.
std::vector<Entry> ReadListText(const std::string& text) {
    WorkAllowance work;
    TempDir dir;
    return EntriesOf(ReadSaiList(work, dir.Write("brushform.conf", BytesOf(text))));
}

TEST(ReadSaiList, LineForms) {
    // The line is split at its first comma, so "1,a,b.bmp" names "a,b.bmp", and blanks and tabs
    // around both halves are dropped. Numbers are held to 0 to 1000 and text that is no number
    // gives 0; a line without a comma is all file name and gets number 1. The literals with a
    // byte-order mark are split in two because \xBF would otherwise take the following "1" or "b"
    // as another hex digit.
    struct Case {
        const char* line;
        uint32_t number;
        const char* file;
    } cases[] = {
        {"1,blotmap\\ink.bmp", 1, "blotmap\\ink.bmp"},
        {"2,elemap\\hair.bmp", 2, "elemap\\hair.bmp"},
        {"3 , blotmap\\a.bmp", 3, "blotmap\\a.bmp"},
        {"-5,x.bmp", 0, "x.bmp"},
        {"2000,x.bmp", 1000, "x.bmp"},
        {"99999999999999999999,x.bmp", 1000, "x.bmp"},
        {"abc,x.bmp", 0, "x.bmp"},
        {"papertex\\rough.bmp", 1, "papertex\\rough.bmp"},
        {"1,", 1, ""},
        {"1,a,b.bmp", 1, "a,b.bmp"},
        {"\t7,\tsub dir/x y.bmp \t", 7, "sub dir/x y.bmp"},
        {"\xEF\xBB\xBF"
         "1,bom.bmp",
         0, "bom.bmp"},  // a byte-order mark stays in the line
        {"\xEF\xBB\xBF"
         "bom.bmp",
         1,
         "\xEF\xBB\xBF"
         "bom.bmp"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadListText(std::string(c.line) + "\r\n"), (std::vector<Entry>{{c.number, c.file}})) << c.line;
    }
}

TEST(ReadSaiList, BlankLinesDoNotCountAndTheLastLineNeedsNoEnd) {
    // The text mixes both line ends, an empty line and one of blanks only; none of these may add
    // an entry, since tools refer to shapes by their place in the list.
    EXPECT_EQ(ReadListText("1,a.bmp\r\n\r\n  \r\n2,b.bmp\n\n3,c.bmp"),
              (std::vector<Entry>{{1, "a.bmp"}, {2, "b.bmp"}, {3, "c.bmp"}}));
}

TEST(ReadSaiList, ShiftJisNamesKeepTheirBytes) {
    std::vector<Entry> list =
        ReadListText(std::string("1,blotmap\\") + kSjisA + ".bmp\r\n0,papertex\\" + kSjisA + kSjisA + ".bmp\r\n");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].file, std::string("blotmap\\") + kSjisA + ".bmp");
    EXPECT_EQ(AnsiToUtf8(list[1].file), std::string("papertex\\") + kUtf8A + kUtf8A + ".bmp");
    // StoreBrushName does the conversion itself, so it is given the raw stem. Text already in
    // UTF-8 would be converted a second time.
    VelmoBrushParams params{};
    StoreBrushName(params, FileStemOf(list[0].file));
    EXPECT_EQ(NameOf(params), kUtf8A);
}

TEST(ReadSaiList, UnreadableEmptyHugeAndGarbageLists) {
    WorkAllowance work;
    TempDir dir;
    // A missing file, an empty one and a folder give the same empty list; a caller cannot tell
    // them apart from the result.
    EXPECT_TRUE(ReadSaiList(work, dir.path().string() + "/missing.conf").empty());
    EXPECT_TRUE(ReadSaiList(work, dir.Write("empty.conf", {})).empty());
    std::filesystem::create_directory(dir.path() / "folder.conf");
    EXPECT_TRUE(ReadSaiList(work, dir.path().string() + "/folder.conf").empty());

    std::string many;
    for (int i = 0; i < 5000; ++i) many += std::to_string(i % 3) + ",f" + std::to_string(i) + ".bmp\r\n";
    std::vector<Entry> capped = ReadListText(many);
    // Reading stops at 4096 entries of the 5000. The last one kept has index 4095, so its number
    // is 4095 % 3 = 0 and its file is f4095.bmp.
    ASSERT_EQ(capped.size(), 4096u);
    EXPECT_EQ(capped.back(), (Entry{4095 % 3, "f4095.bmp"}));

    // Every byte value, a line of a million commas, lone carriage returns.
    std::string garbage;
    // The run of byte values holds a line feed and a carriage return itself, so it already breaks
    // into more than one line.
    for (int i = 0; i < 256; ++i) garbage += char(i);
    garbage += "\n" + std::string(1000000, ',') + "\n\r\r\r\n\0\0,\0\n";
    std::vector<Entry> read = ReadListText(garbage);
    // The exact entries are left open here; only the cap and a non-empty result are required.
    EXPECT_LE(read.size(), 4096u);
    EXPECT_FALSE(read.empty());
}

TEST(FindSaiResourceFolder, SearchesThreeFoldersUp) {
    // The search covers the tool's own folder, its parent and its grandparent. For r/a/b/c/pen.ini
    // these are r/a/b/c, r/a/b and r/a, so a marker in r/a is found; one folder deeper it is not.
    // A marker must be a file, and a folder of that name is passed over while the search goes on
    // upwards.
    struct Case {
        const char* what;
        std::vector<const char*> files;  // below the temporary folder; a trailing "/" makes a folder
        const char* tool;
        const char* found;  // relative to the temporary folder; null for none
    } cases[] = {
        {"sai.exe one up", {"r/SAI/sai.exe"}, "r/SAI/toolnrm/pen.ini", "r/SAI"},
        {"sai2.exe in the tool's folder", {"r/s/t/sai2.exe"}, "r/s/t/pen.ini", "r/s/t"},
        {"brushform.conf two up", {"r/a/brushform.conf"}, "r/a/b/c/pen.ini", "r/a"},
        {"four folders up is too far", {"r/a/sai2.exe"}, "r/a/b/c/d/pen.ini", nullptr},
        {"a folder named like the list", {"r/a/b/brushform.conf/"}, "r/a/b/c/pen.ini", nullptr},
        {"a folder named like the program", {"r/a/b/sai.exe/", "r/a/sai2.exe"}, "r/a/b/pen.ini", "r/a"},
        {"nearest wins", {"r/SAI/sai.exe", "r/SAI/tool/brushform.conf"}, "r/SAI/tool/pen.ini", "r/SAI/tool"},
        {"lists alone are not markers", {"r/a/brushtex.conf", "r/a/papertex.conf"}, "r/a/b/pen.ini", nullptr},
        {"backslashes in the tool path", {"r/SAI/sai.exe"}, "r\\SAI\\toolnrm\\pen.ini", "r\\SAI"},
    };
    for (const Case& c : cases) {
        // Each case has its own folder, so a marker written for one cannot be found by another.
        TempDir dir;
        for (const char* file : c.files) {
            std::string name = file;
            if (name.back() == '/') {
                std::filesystem::create_directories(dir.path() / name);
            } else {
                // One byte of content is enough, because a marker counts by its name and by being
                // a file.
                dir.Write(name, BytesOf("x"));
            }
        }
        const std::string root = dir.path().string() + "/";
        // The result is cut from the path as given, so its separators come back unchanged,
        // backslashes included. Finding nothing gives an empty string.
        EXPECT_EQ(FindSaiResourceFolder(root + c.tool), c.found ? root + c.found : "") << c.what;
    }
    // No folder part: nothing to search.
    EXPECT_EQ(FindSaiResourceFolder("pen.ini"), "");
}

TEST(SaiPaths, ParentFolderJoinAndClass) {
    // The path is cut at its last separator of either kind, which is dropped too: "C:\pen.ini"
    // leaves "C:" and "/pen.ini" leaves nothing. A trailing separator only loses itself.
    struct ParentCase {
        const char* path;
        const char* parent;
    } parents[] = {
        {"C:\\SAI\\pen.ini", "C:\\SAI"},
        {"C:\\pen.ini", "C:"},
        {"pen.ini", ""},
        {"/pen.ini", ""},
        {"\\pen.ini", ""},
        {"a/b\\c", "a/b"},
        {"C:\\SAI\\", "C:\\SAI"},
        {"", ""},
    };
    for (const ParentCase& c : parents) EXPECT_EQ(ParentFolderOf(c.path), c.parent) << c.path;

    // A non-empty folder is kept as it stands and gets one backslash, even when it already ends in
    // one. Slashes in the file part are turned to backslashes, but with an empty folder the file
    // comes back untouched.
    struct JoinCase {
        const char* folder;
        const char* file;
        const char* joined;
    } joins[] = {
        {"C:/SAI", "blotmap/x.bmp", "C:/SAI\\blotmap\\x.bmp"},
        {"", "blotmap/x.bmp", "blotmap/x.bmp"},
        {"C:\\SAI\\", "x.bmp", "C:\\SAI\\\\x.bmp"},
        {"C:\\SAI", "", "C:\\SAI\\"},
    };
    for (const JoinCase& c : joins) EXPECT_EQ(JoinPath(c.folder, c.file), c.joined) << c.folder << " + " << c.file;

    // Only the folder directly above the file decides, compared whole and without regard to case:
    // "blotmaps" and "blotmap\old" are both plain.
    struct ClassCase {
        const char* path;
        BitmapFolderClass kind;
    } classes[] = {
        {"C:\\SAI\\BlotMap\\wet.bmp", BitmapFolderClass::BlotmapTile},
        {"/x/papertex/x.bmp", BitmapFolderClass::Grain},
        {"/x/BRUSHTEX/x.bmp", BitmapFolderClass::Grain},
        {"/x/elemap/x.bmp", BitmapFolderClass::BristleField},
        {"/x/bristle/x.bmp", BitmapFolderClass::BristleField},
        {"C:/SAI/scatter/leaf.bmp", BitmapFolderClass::ScatterTip},
        {"C:\\SAI\\blotmap\\old\\x.bmp", BitmapFolderClass::PlainBitmap},
        {"C:\\SAI\\blotmaps\\x.bmp", BitmapFolderClass::PlainBitmap},
        {"x.bmp", BitmapFolderClass::PlainBitmap},
        {"blotmap\\x.bmp", BitmapFolderClass::BlotmapTile},
    };
    for (const ClassCase& c : classes) EXPECT_EQ(ClassifyBitmapFolder(c.path), c.kind) << c.path;
}

TEST(FileExists, FilesOnly) {
    TempDir dir;
    const std::string file = dir.Write("sub/a.bmp", BytesOf("x"));
    const std::string root = dir.path().string();
    EXPECT_TRUE(FileExists(file));
    // Backslashes have to work as separators on Linux too, because SAI's lists and JoinPath
    // produce them.
    EXPECT_TRUE(FileExists(root + "\\sub\\a.bmp"));
    EXPECT_TRUE(FileExists(dir.Write(std::string("sub/") + kUtf8A + ".bmp", BytesOf("x"))));
    EXPECT_FALSE(FileExists(root + "/sub"));
    EXPECT_FALSE(FileExists(root + "/sub/b.bmp"));
    EXPECT_FALSE(FileExists(""));
}

TEST(AnsiToUtf8, ShiftJisAsWindowsReadsIt) {
    // Every expectation is what the Windows build gives on a system whose ANSI code page is 932.
    struct Case {
        const char* what;
        std::string ansi;
        std::string utf8;
    } cases[] = {
        {"ASCII", "Pen 01\\x.bmp", "Pen 01\\x.bmp"},
        {"empty", "", ""},
        {"hiragana a", kSjisA, kUtf8A},
        {"mixed", std::string("a") + kSjisA + "b", std::string("a") + kUtf8A + "b"},
        {"half-width katakana", "\xB1", "\xEF\xBD\xB1"},
        {"backslash stays", std::string(kSjisA) + "\\", std::string(kUtf8A) + "\\"},
        {"wave dash", "\x81\x60", "\xEF\xBD\x9E"},                   // U+FF5E
        {"full-width reverse solidus", "\x81\x5F", "\xEF\xBC\xBC"},  // trail byte 0x5C
        {"circled one", "\x87\x40", "\xE2\x91\xA0"},
        {"user-defined area", "\xF0\x40", "\xEE\x80\x80"},
        {"0x80", "\x80", "\xC2\x80"},
        {"0xA0", "\xA0", "\xEF\xA3\xB0"},
        {"0xFF", "\xFF", "\xEF\xA3\xB3"},
        {"lead byte at the end", std::string("a") + "\x82", "a\xE3\x83\xBB"},
        {"lead byte takes any byte with it", "\x82 x", "\xE3\x83\xBBx"},
        {"but not a NUL", std::string("\x82\0x", 3), std::string("\xE3\x83\xBB\0x", 5)},
        {"pair with no character", "\x85\x40z", "\xE3\x83\xBBz"},
    };
    // A lead byte without a valid partner becomes E3 83 BB. It swallows the byte after it, so
    // "\x82 x" loses its blank, but a NUL stays. The NUL cases give their lengths (3 and 5)
    // because a plain literal would end there.
    for (const Case& c : cases) EXPECT_EQ(AnsiToUtf8(c.ansi), c.utf8) << c.what;
}

TEST(AnsiToUtf8, AlwaysGivesUtf8) {
    // Every pair of bytes, framed by ASCII: the result is well-formed, and the
    // frame survives (a lead byte may take one ">" with it, never two).
    for (int first = 0x80; first < 0x100; ++first) {
        for (int second = 0; second < 0x100; ++second) {
            const std::string ansi = std::string("<") + char(first) + char(second) + ">>";
            const std::string utf8 = AnsiToUtf8(ansi);
            ASSERT_TRUE(IsUtf8(utf8)) << std::hex << first << " " << second;
            ASSERT_EQ(utf8.front(), '<');
            ASSERT_EQ(utf8.back(), '>');
            // One input byte can give three, as half-width katakana does, while a pair also gives
            // three, so three times the input is the upper bound.
            ASSERT_LE(utf8.size(), ansi.size() * 3);
        }
    }
    // A long name converts whole.
    std::string long_ansi, long_utf8;
    // 3000 characters are 6000 bytes in and 9000 out, so a conversion through a small fixed buffer
    // would show as a short result.
    for (int i = 0; i < 3000; ++i) long_ansi += kSjisA, long_utf8 += kUtf8A;
    EXPECT_EQ(AnsiToUtf8(long_ansi), long_utf8);
}

// The limit counts UTF-8 bytes, so conversion has to come first. The 64 characters are 128 bytes
// in Shift-JIS but 192 in UTF-8, and 127 = 42 * 3 + 1 leaves a lone lead byte at the end: the cut
// does not respect characters.
TEST(StoreBrushName, ConvertsThenCutsAt127Bytes) {
    struct Case {
        const char* what;
        std::string ansi;
        std::string name;
    } cases[] = {
        {"ASCII", "Soft Pen", "Soft Pen"},
        {"200 ASCII bytes", std::string(200, 'n'), std::string(127, 'n')},
        {"Shift-JIS", std::string(kSjisA) + "1", std::string(kUtf8A) + "1"},
        // 64 characters of 3 UTF-8 bytes: 42 whole ones, then one byte of the 43rd.
        {"cut inside a character",
         [] {
             std::string s;
             for (int i = 0; i < 64; ++i) s += kSjisA;
             return s;
         }(),
         [] {
             std::string s;
             for (int i = 0; i < 42; ++i) s += kUtf8A;
             return s + "\xE3";
         }()},
    };
    for (const Case& c : cases) {
        VelmoBrushParams params{};
        // Filling the field first makes a forgotten terminator visible; in a zeroed field it would
        // pass unnoticed.
        std::fill(std::begin(params.name), std::end(params.name), 'z');
        StoreBrushName(params, c.ansi);
        EXPECT_EQ(NameOf(params), c.name) << c.what;
        // The byte at 127 must be NUL for short names as well, not only for those that were cut.
        EXPECT_EQ(params.name[127], '\0') << c.what;
    }
}

}  // namespace
}  // namespace velmo
