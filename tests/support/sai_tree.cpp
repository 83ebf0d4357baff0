/*
 * Builds SAI installations in two forms: SaiTree writes lists, images and tools below a directory
 * on disk, while MakeCorpusInstallation keeps the files in memory together with the result
 * expected from each tool. Both turn lines into file bytes through CrLfText. For the corpus,
 * NamesOf picks one language's names, the lists and images are added under them, and a table of
 * tools is run through SavedToolLines, which lays each tool's changes over a full default Pen.
 * Names inside files use the locale's own encoding, while paths and expected results use UTF-8, so
 * the two sides meet only if the names are decoded correctly.
 */
#include "sai_tree.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "bmp_fixtures.h"

namespace fixtures {

// The last line gets its line end too, and an empty list gives an empty file.
Bytes CrLfText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return BytesOf(text);
}

// Starts with the byte order mark FF FE, then decodes one code point per round and writes it as
// one or two 16-bit units. The text must be well-formed UTF-8, since the length of a sequence is
// taken from its lead byte alone.
Bytes Utf16LeFile(const std::string& utf8_text) {
    Bytes out = {0xFF, 0xFE};
    for (size_t at = 0; at < utf8_text.size();) {
        const uint8_t lead = uint8_t(utf8_text[at]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The shift leaves just the payload bits of the lead byte: mask 0x1F for two bytes, 0x0F
        // for three, 0x07 for four. For E6 AF 9B the lead gives 6, the next byte makes it 0x1AF
        // and the last 0x6BDB.
        uint32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t i = 1; i < length; ++i) code_point = code_point << 6 | (uint8_t(utf8_text[at + i]) & 0x3F);
        at += length;
        // Code points above 0xFFFF need a surrogate pair: the upper ten bits of the offset from
        // 0x10000 go into the first unit, the lower ten into the second. U+1F600 has offset 0xF600
        // and becomes D83D DE00.
        if (code_point >= 0x10000) {
            AppendLittleEndian16(out, uint16_t(0xD800 + ((code_point - 0x10000) >> 10)));
            AppendLittleEndian16(out, uint16_t(0xDC00 + ((code_point - 0x10000) & 0x3FF)));
        } else {
            AppendLittleEndian16(out, uint16_t(code_point));
        }
    }
    return out;
}

// Changes are applied in order, so when a key comes twice the later value stays. Keys to leave out
// are removed last, which means they are absent even if a change has set them. With no changes and
// nothing left out, the result is the Pen below.
std::vector<std::string> SavedToolLines(const KeyValues& changes, const std::vector<std::string>& left_out) {
    // clang-format off
    std::vector<std::string> lines = {
        "[ToolParam]", "id=1", "name=Pen", "desc=", "key=N", "brsize=500", "brsizesc=10", "f_prs2sz=1", "szmin=0",
        "depth=100", "f_prs2dp=0", "dpmin=0", "dpmax=100", "edgehdns=100", "blend=0", "water=0", "stretch=0",
        "f_prs2bl=0", "quality=4", "smooth=0", "prsfeel=100", "brwav=0", "drawmode=1", "tabflt=0", "tabflt_prs=0",
        "brfnam=(simple circle)", "bfval=100", "texnam=(no texture)", "txval=100", "brpat_vsbpos=0", "f_showopt=1",
        "f_keepopac=0", "bri=0",
    };
    // clang-format on
    for (const auto& [key, value] : changes) {
        // The equals sign belongs to the search: without it a change of "brsize" could hit
        // "brsizesc", and "tabflt" could hit "tabflt_prs".
        const std::string prefix = key + "=";
        auto found =
            std::find_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(prefix); });
        // A key the Pen lacks goes to the end, which is still inside [ToolParam], the one section
        // there is.
        if (found == lines.end()) {
            lines.push_back(prefix + value);
        } else {
            *found = prefix + value;
        }
    }
    // The equals sign again keeps a short key from removing a longer one that begins with it.
    std::erase_if(lines, [&](const std::string& line) {
        return std::any_of(left_out.begin(), left_out.end(),
                           [&](const std::string& key) { return line.starts_with(key + "="); });
    });
    return lines;
}

// Any marker other than these two leaves both programs out, but the lists, images and folders are
// written all the same.
SaiTree::SaiTree(SaiMarker marker) {
    if (marker == SaiMarker::Sai) Write("sai.exe", BytesOf("MZ"));
    if (marker == SaiMarker::Sai2) Write("sai2.exe", BytesOf("MZ"));
    WriteLines("brushform.conf", kBrushformLines);
    WriteLines("brushtex.conf", kBrushtexLines);
    WriteLines("papertex.conf", kPapertexLines);

    Write("blotmap/ink.bmp", FlatBmp(300, 120, 200));
    Write("blotmap/wet.bmp", FlatBmp(4, 4, 255, 24));
    Write("blotmap/" + kSoftUtf8 + ".bmp", FlatBmp(5, 3, 255));
    Write("elemap/hair.bmp", FlatBmp(8, 8, 90));
    Write("brushtex/paper.bmp", FlatBmp(64, 64, 128));
    Write("brushtex/" + kWashiUtf8 + ".bmp", FlatBmp(16, 8, 60));
    Write("papertex/rough.bmp", FlatBmp(32, 16, 30, 32));
    Write("scatter/leaf.bmp", FlatBmp(64, 32, 255));
    WriteLines("scatter/leaf.ini", {"[Parameters]", "scattering=50", "scaling=50", "anglecontrol=2"});
    // Made by hand because no tool is written here: the folder exists, empty, before the first
    // WriteTool.
    std::filesystem::create_directories(dir_.path() / "toolnrm");
}

// Joins the names and does not look at the disk, so the file need not exist.
std::string SaiTree::Path(const std::string& relative) const { return (dir_.path() / relative).string(); }

std::string SaiTree::WriteLines(const std::string& relative, const std::vector<std::string>& lines) const {
    return Write(relative, CrLfText(lines));
}

// The text is stored as given, with no line ends added, and the name must bring its own extension.
std::string SaiTree::WriteTool(const std::string& name, const std::string& text) const {
    return Write("toolnrm/" + name, BytesOf(text));
}

}  // namespace fixtures

namespace fixtures {

namespace {

// One name as the installation's files hold it, and as UTF-8.
struct LocalName {
    // The bytes in the locale's code page, as the list files hold them; utf8 is the same name for
    // paths and expected results.
    std::string saved;
    std::string utf8;
};

// The tables in NamesOf fill these fields by position, so a field added or moved here must be
// added or moved in all four of them.
struct LocaleNames {
    LocalName shape_a, shape_b, bristle, grain, paper;
    // MakeCorpusInstallation indexes this with its Local enum, which has to keep the same order.
    LocalName tools[7];              // Pen, AirBrush, Brush, WaterColor, Marker, Eraser, Binary
    LocalName no_shape, no_texture;  // SAI's words for "none" in that language
};

// The tables are static, so the reference stays valid for the rest of the run. Some literals are
// split in two, as in "\x98" "a", because a hex escape would otherwise swallow a following letter
// that is also a hex digit.
const LocaleNames& NamesOf(SaiLocale locale) {
    // clang-format off
    // にじみ ソフト 毛 和紙 画用紙 鉛筆 エアブラシ 筆 水彩筆 マーカー 消しゴム 2値ペン 通常の円形 テクスチャなし
    static const LocaleNames kShiftJis =
    {{"\x82\xC9\x82\xB6\x82\xDD", "\xE3\x81\xAB\xE3\x81\x98\xE3\x81\xBF"}, {"\x83\x5C\x83t\x83g", "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88"}, {"\x96\xD1", "\xE6\xAF\x9B"}, {"\x98" "a\x8E\x86", "\xE5\x92\x8C\xE7\xB4\x99"}, {"\x89\xE6\x97p\x8E\x86", "\xE7\x94\xBB\xE7\x94\xA8\xE7\xB4\x99"},
     {{"\x89\x94\x95M", "\xE9\x89\x9B\xE7\xAD\x86"}, {"\x83G\x83" "A\x83u\x83\x89\x83V", "\xE3\x82\xA8\xE3\x82\xA2\xE3\x83\x96\xE3\x83\xA9\xE3\x82\xB7"}, {"\x95M", "\xE7\xAD\x86"}, {"\x90\x85\x8D\xCA\x95M", "\xE6\xB0\xB4\xE5\xBD\xA9\xE7\xAD\x86"}, {"\x83}\x81[\x83J\x81[", "\xE3\x83\x9E\xE3\x83\xBC\xE3\x82\xAB\xE3\x83\xBC"}, {"\x8F\xC1\x82\xB5\x83S\x83\x80", "\xE6\xB6\x88\xE3\x81\x97\xE3\x82\xB4\xE3\x83\xA0"}, {"2\x92l\x83y\x83\x93", "2\xE5\x80\xA4\xE3\x83\x9A\xE3\x83\xB3"}},
     {"\x92\xCA\x8F\xED\x82\xCC\x89~\x8C`", "\xE9\x80\x9A\xE5\xB8\xB8\xE3\x81\xAE\xE5\x86\x86\xE5\xBD\xA2"}, {"\x83" "e\x83N\x83X\x83`\x83\x83\x82\xC8\x82\xB5", "\xE3\x83\x86\xE3\x82\xAF\xE3\x82\xB9\xE3\x83\x81\xE3\x83\xA3\xE3\x81\xAA\xE3\x81\x97"}};
    // 水墨 晕染 毛发 纸张 画布 铅笔 喷枪 笔 水彩笔 马克笔 橡皮擦 二值笔 【无】 【无纹理】
    static const LocaleNames kGbk =
    {{"\xCB\xAE\xC4\xAB", "\xE6\xB0\xB4\xE5\xA2\xA8"}, {"\xD4\xCE\xC8\xBE", "\xE6\x99\x95\xE6\x9F\x93"}, {"\xC3\xAB\xB7\xA2", "\xE6\xAF\x9B\xE5\x8F\x91"}, {"\xD6\xBD\xD5\xC5", "\xE7\xBA\xB8\xE5\xBC\xA0"}, {"\xBB\xAD\xB2\xBC", "\xE7\x94\xBB\xE5\xB8\x83"},
     {{"\xC7\xA6\xB1\xCA", "\xE9\x93\x85\xE7\xAC\x94"}, {"\xC5\xE7\xC7\xB9", "\xE5\x96\xB7\xE6\x9E\xAA"}, {"\xB1\xCA", "\xE7\xAC\x94"}, {"\xCB\xAE\xB2\xCA\xB1\xCA", "\xE6\xB0\xB4\xE5\xBD\xA9\xE7\xAC\x94"}, {"\xC2\xED\xBF\xCB\xB1\xCA", "\xE9\xA9\xAC\xE5\x85\x8B\xE7\xAC\x94"}, {"\xCF\xF0\xC6\xA4\xB2\xC1", "\xE6\xA9\xA1\xE7\x9A\xAE\xE6\x93\xA6"}, {"\xB6\xFE\xD6\xB5\xB1\xCA", "\xE4\xBA\x8C\xE5\x80\xBC\xE7\xAC\x94"}},
     {"\xA1\xBE\xCE\xDE\xA1\xBF", "\xE3\x80\x90\xE6\x97\xA0\xE3\x80\x91"}, {"\xA1\xBE\xCE\xDE\xCE\xC6\xC0\xED\xA1\xBF", "\xE3\x80\x90\xE6\x97\xA0\xE7\xBA\xB9\xE7\x90\x86\xE3\x80\x91"}};
    // 水墨 蓋印 毛髮 紙張 畫布 鉛筆 噴槍 筆 水彩筆 麥克筆 橡皮擦 二值筆 【無】 【無紋理】
    static const LocaleNames kBig5 =
    {{"\xA4\xF4\xBE\xA5", "\xE6\xB0\xB4\xE5\xA2\xA8"}, {"\xBB\x5C\xA6L", "\xE8\x93\x8B\xE5\x8D\xB0"}, {"\xA4\xF2\xBEv", "\xE6\xAF\x9B\xE9\xAB\xAE"}, {"\xAF\xC8\xB1i", "\xE7\xB4\x99\xE5\xBC\xB5"}, {"\xB5" "e\xA5\xAC", "\xE7\x95\xAB\xE5\xB8\x83"},
     {{"\xB9]\xB5\xA7", "\xE9\x89\x9B\xE7\xAD\x86"}, {"\xBCQ\xBAj", "\xE5\x99\xB4\xE6\xA7\x8D"}, {"\xB5\xA7", "\xE7\xAD\x86"}, {"\xA4\xF4\xB1m\xB5\xA7", "\xE6\xB0\xB4\xE5\xBD\xA9\xE7\xAD\x86"}, {"\xB3\xC1\xA7J\xB5\xA7", "\xE9\xBA\xA5\xE5\x85\x8B\xE7\xAD\x86"}, {"\xBE\xF3\xA5\xD6\xC0\xBF", "\xE6\xA9\xA1\xE7\x9A\xAE\xE6\x93\xA6"}, {"\xA4G\xAD\xC8\xB5\xA7", "\xE4\xBA\x8C\xE5\x80\xBC\xE7\xAD\x86"}},
     {"\xA1i\xB5L\xA1j", "\xE3\x80\x90\xE7\x84\xA1\xE3\x80\x91"}, {"\xA1i\xB5L\xAF\xBE\xB2z\xA1j", "\xE3\x80\x90\xE7\x84\xA1\xE7\xB4\x8B\xE7\x90\x86\xE3\x80\x91"}};
    // 번짐 먹 털 종이 캔버스 연필 에어브러시 붓 수채 마커 지우개 이진펜 (simple circle) (no texture)
    static const LocaleNames kKorean =
    {{"\xB9\xF8\xC1\xFC", "\xEB\xB2\x88\xEC\xA7\x90"}, {"\xB8\xD4", "\xEB\xA8\xB9"}, {"\xC5\xD0", "\xED\x84\xB8"}, {"\xC1\xBE\xC0\xCC", "\xEC\xA2\x85\xEC\x9D\xB4"}, {"\xC4\xB5\xB9\xF6\xBD\xBA", "\xEC\xBA\x94\xEB\xB2\x84\xEC\x8A\xA4"},
     {{"\xBF\xAC\xC7\xCA", "\xEC\x97\xB0\xED\x95\x84"}, {"\xBF\xA1\xBE\xEE\xBA\xEA\xB7\xAF\xBD\xC3", "\xEC\x97\x90\xEC\x96\xB4\xEB\xB8\x8C\xEB\x9F\xAC\xEC\x8B\x9C"}, {"\xBA\xD7", "\xEB\xB6\x93"}, {"\xBC\xF6\xC3\xA4", "\xEC\x88\x98\xEC\xB1\x84"}, {"\xB8\xB6\xC4\xBF", "\xEB\xA7\x88\xEC\xBB\xA4"}, {"\xC1\xF6\xBF\xEC\xB0\xB3", "\xEC\xA7\x80\xEC\x9A\xB0\xEA\xB0\x9C"}, {"\xC0\xCC\xC1\xF8\xC6\xE6", "\xEC\x9D\xB4\xEC\xA7\x84\xED\x8E\x9C"}},
     {"(simple circle)", "(simple circle)"}, {"(no texture)", "(no texture)"}};
    // clang-format on
    switch (locale) {
        case SaiLocale::ShiftJis:
            return kShiftJis;
        case SaiLocale::Gbk:
            return kGbk;
        case SaiLocale::Big5:
        // Both Big5 locales share their names; they differ in whether the lists and images are
        // there.
        case SaiLocale::Big5NoLists:
            return kBig5;
        // UTF-16 concerns the encoding of the tool files, not a language, so it takes the Korean
        // names returned after the switch.
        case SaiLocale::Utf16:
            break;
    }
    return kKorean;
}

}  // namespace

// Nothing is written to disk: the caller gets paths with bytes, the names expected from each list,
// and one expected result per tool file, in table order.
CorpusInstallation MakeCorpusInstallation(SaiLocale locale) {
    const LocaleNames& n = NamesOf(locale);
    // This and kPages are indexed by the locale's number, so both must follow the order of
    // SaiLocale and grow with it.
    static constexpr const char* kLabels[] = {"shift-jis", "gbk", "big5", "utf-16", "big5-no-lists"};
    // The UTF-16 entry is 949 because only its tool files are UTF-16; its lists still hold the
    // Korean names in their code page bytes.
    static constexpr uint32_t kPages[] = {932, 936, 950, 949, 950};
    CorpusInstallation install;
    install.label = kLabels[int(locale)];
    install.code_page = kPages[int(locale)];
    auto add = [&](const std::string& path, Bytes bytes) { install.files.emplace_back(path, std::move(bytes)); };
    // Without lists the images are left out as well, and install.lists stays empty; the program
    // and the tools remain.
    const bool lists = locale != SaiLocale::Big5NoLists;

    add("sai.exe", BytesOf("MZ"));
    if (lists) {
        // Paths in the lists have backslashes and code page names, unlike the paths given to add.
        // In Shift-JIS and Big5 the name shape_b contains the byte 5C as the second half of a
        // character, the same byte as a backslash, so splitting the path before decoding it would
        // cut the name.
        add("brushform.conf",
            CrLfText({"1,blotmap\\" + n.shape_a.saved + ".bmp", "1,blotmap\\" + n.shape_b.saved + ".bmp",
                      "2,elemap\\" + n.bristle.saved + ".bmp", "1,blotmap\\dots.bmp"}));
        add("brushtex.conf", CrLfText({"1,brushtex\\" + n.grain.saved + ".bmp", "1,brushtex\\canvas.bmp"}));
        add("papertex.conf", CrLfText({"papertex\\" + n.paper.saved + ".bmp", "papertex\\rough.bmp"}));
        // The first number is the width that the tool table expects again as tip_width or
        // texture_width: 12 and 9 for the two shapes, 16 for dots, 20 and 24 for the textures.
        // Change them together.
        add("blotmap/" + n.shape_a.utf8 + ".bmp", FlatBmp(12, 10, 200));
        add("blotmap/" + n.shape_b.utf8 + ".bmp", FlatBmp(9, 7, 160, 24));
        add("elemap/" + n.bristle.utf8 + ".bmp", FlatBmp(8, 8, 90));
        add("blotmap/dots.bmp", FlatBmp(16, 16, 255));
        add("brushtex/" + n.grain.utf8 + ".bmp", FlatBmp(20, 20, 128));
        add("brushtex/canvas.bmp", FlatBmp(24, 12, 70, 32));
        add("papertex/" + n.paper.utf8 + ".bmp", FlatBmp(18, 18, 40));
        add("papertex/rough.bmp", FlatBmp(10, 6, 30));
        // The bristle is in brushform.conf, under 2 and elemap, but is not expected among the
        // shapes; the Marker that names it accordingly expects a tip width of 0.
        install.lists = {
            {"brushform.conf", {n.shape_a.utf8, n.shape_b.utf8, "dots"}},
            {"brushtex.conf", {n.grain.utf8, "canvas"}},
            {"papertex.conf", {n.paper.utf8, "rough"}},
        };
    }

    // SAI's seven default painting tools as it saves them: the edge icons
    // ("brwav") and Edge Hardness as shipped, "water=100" left on the
    // tools that do not dilute, and the Pen's density at full from no
    // pressure; then variants of them, one for each setting that needs a
    // rule of its own.
    const bool utf16 = locale == SaiLocale::Utf16;
    // For UTF-16 the lines must stay UTF-8 until Utf16LeFile converts the whole file; code page
    // bytes would be decoded wrongly there.
    auto text = [&](const LocalName& name) { return utf16 ? name.utf8 : name.saved; };
    // The order is that of LocaleNames::tools, which these values index.
    enum Local { kPen, kAirBrush, kBrush, kWaterColor, kMarker, kEraser, kBinary };
    // Zero cannot mean this, since it is a real result: the AirBrush expects hardness 0 and the
    // Brush dilution 0.
    const float d = -1.0f;  // no such setting
    const std::string water_color_note =
        "SAI's Water Color tool came over as a marker: its edge blur and canvas-color pickup are approximated";
    const KeyValues plain_pen = {{"brwav", "3"},
                                 {"edgehdns", "0"},
                                 {"water", "100"},
                                 {"brfnam", text(n.no_shape)},
                                 {"texnam", text(n.no_texture)}};
    const KeyValues water_color = {
        {"brwav", "1"}, {"edgehdns", "40"}, {"blend", "50"}, {"water", "60"}, {"stretch", "20"}};
    const KeyValues mixing_brush = {
        {"brwav", "3"}, {"edgehdns", "0"}, {"blend", "50"}, {"water", "0"}, {"stretch", "80"}};
    // Takes the base by value, so the shared key sets stay unchanged. A key may then be there
    // twice, and SavedToolLines lets the later one win: the Binary tool gets "edgehdns" 0 from
    // plain_pen, then 100, and its file says 100.
    auto with = [](KeyValues keys, const KeyValues& more) {
        keys.insert(keys.end(), more.begin(), more.end());
        return keys;
    };
    struct Tool {
        // Without ".ini", which the loop adds.
        std::string file;
        int32_t id;
        Local local;         // whose local name it carries
        const char* suffix;  // after the local name, for the variants
        KeyValues keys;
        std::vector<std::string> left_out;
        // The width of the image the tool names, or 0 when no image is expected.
        int32_t tip_width, texture_width;  // with the lists
        // Hardness in the table follows brwav / 3 + (1 - brwav / 3) * edgehdns / 100: brwav 1 with
        // 40 gives 0.6, brwav 2 with 50 gives 5/6. Blend, dilution and persistence are "blend",
        // "water" and "stretch" over 100, except that WaterBlur with smooth=100 expects a blend of
        // 1. Size 50 comes from the default brsize=500, while BinaryShort's brsize=2 means 2.
        float size, hardness, blend, dilution, persistence;
        // In the order expected, before any note about missing lists is added.
        std::vector<std::string> notes;
    };
    // Built anew on each call because the names depend on the locale; a static table would keep
    // those of the first call.
    const Tool tools[] = {
        {"toolnrm/Pen",
         1,
         kPen,
         "",
         with(plain_pen, {{"f_prs2dp", "1"}, {"dpmin", "0"}, {"dpmax", "0"}}),
         {},
         0,
         0,
         50.0f,
         1.0f,
         d,
         d,
         d,
         {}},
        {"toolnrm/AirBrush",
         2,
         kAirBrush,
         "",
         {{"brwav", "0"},
          {"edgehdns", "0"},
          {"water", "100"},
          {"brfnam", text(n.no_shape)},
          {"texnam", text(n.no_texture)}},
         {},
         0,
         0,
         50.0f,
         0.0f,
         d,
         d,
         d,
         {}},
        {"toolnrm/Brush",
         3,
         kBrush,
         "",
         with(mixing_brush, {{"brfnam", text(n.shape_a)}, {"texnam", text(n.grain)}}),
         {},
         12,
         20,
         50.0f,
         1.0f,
         0.5f,
         0.0f,
         0.8f,
         {}},
        {"toolnrm/WaterColor",
         4,
         kWaterColor,
         "",
         with(water_color, {{"brfnam", text(n.shape_b)}, {"texnam", "canvas"}}),
         {},
         9,
         24,
         50.0f,
         0.6f,
         0.5f,
         0.6f,
         0.2f,
         {water_color_note}},
        // SAI's default Marker saves "water=100" as the Pen does: it has no Dilution.
        {"toolnrm/Marker",
         5,
         kMarker,
         "",
         {{"brwav", "3"},
          {"edgehdns", "0"},
          {"blend", "20"},
          {"water", "100"},
          {"stretch", "50"},
          {"brfnam", text(n.bristle)},
          {"texnam", text(n.no_texture)}},
         {},
         0,
         0,
         50.0f,
         1.0f,
         0.2f,
         d,
         0.5f,
         {}},
        {"toolnrm/Eraser",
         16,
         kEraser,
         "",
         {{"brwav", "2"}, {"edgehdns", "50"}, {"water", "100"}, {"brfnam", "dots"}, {"texnam", text(n.grain)}},
         {},
         16,
         20,
         50.0f,
         5.0f / 6.0f,
         d,
         d,
         d,
         {}},
        {"toolnrm/Binary",
         23,
         kBinary,
         "",
         with(plain_pen, {{"edgehdns", "100"}}),
         {},
         0,
         0,
         50.0f,
         1.0f,
         d,
         d,
         d,
         {"aliased (binary) edges drawn smooth"}},
        {"toolnrm/WaterBlur",
         4,
         kWaterColor,
         " 100",
         with(water_color, {{"smooth", "100"}, {"brfnam", text(n.no_shape)}, {"texnam", text(n.no_texture)}}),
         {},
         0,
         0,
         50.0f,
         0.6f,
         1.0f,
         0.6f,
         0.2f,
         {water_color_note, "blurs only: lays no paint"}},
        {"toolnrm/WaterSoft",
         4,
         kWaterColor,
         " 40",
         with(water_color, {{"smooth", "40"}, {"brfnam", text(n.no_shape)}, {"texnam", text(n.no_texture)}}),
         {},
         0,
         0,
         50.0f,
         0.6f,
         0.5f,
         0.6f,
         0.2f,
         {"blurs without paint below 40 % pressure"}},
        {"toolnrm/PenFeel",
         1,
         kPen,
         " 60",
         with(plain_pen, {{"prsfeel", "60"}}),
         {},
         0,
         0,
         50.0f,
         1.0f,
         d,
         d,
         d,
         {"pressure response 60 (hard/soft) dropped"}},
        {"toolnrm/BrushKeep",
         3,
         kBrush,
         " keep",
         with(mixing_brush, {{"f_keepopac", "1"}, {"brfnam", text(n.no_shape)}, {"texnam", text(n.no_texture)}}),
         {},
         0,
         0,
         50.0f,
         1.0f,
         0.5f,
         0.0f,
         0.8f,
         {"keep opacity dropped"}},
        {"toolnrm/PenMultiply",
         1,
         kPen,
         " x",
         with(plain_pen, {{"drawmode", "2"}}),
         {},
         0,
         0,
         50.0f,
         1.0f,
         d,
         d,
         d,
         {"drawing mode 2 painted as normal"}},
        // The Binary tool's short key set: no edge, shape, texture or
        // mixing keys, and its size in whole pixels.
        {"toolnrm/BinaryShort",
         23,
         kBinary,
         " 2",
         {{"brsize", "2"}},
         {"brwav", "edgehdns", "brfnam", "bfval", "texnam", "txval", "blend", "water", "stretch", "f_prs2bl"},
         0,
         0,
         2.0f,
         d,
         d,
         d,
         d,
         {"aliased (binary) edges drawn smooth"}},
        {"toollnw/Eraser",
         53,
         kEraser,
         "",
         {{"brwav", "3"},
          {"edgehdns", "0"},
          {"water", "100"},
          {"brfnam", text(n.no_shape)},
          {"texnam", text(n.no_texture)}},
         {},
         0,
         0,
         50.0f,
         1.0f,
         d,
         d,
         d,
         {"SAI's linework eraser came over as an eraser of pixels, not of linework strokes"}},
    };
    for (const Tool& tool : tools) {
        KeyValues keys = tool.keys;
        // The suffixes are plain ASCII, so they can follow a name in any of the encodings.
        const std::string name = text(n.tools[tool.local]) + tool.suffix;
        // These replace the "id=1" and "name=Pen" that SavedToolLines starts from.
        keys.emplace_back("id", std::to_string(tool.id));
        keys.emplace_back("name", name);
        const std::string file = tool.file + ".ini";
        const std::vector<std::string> lines = SavedToolLines(keys, tool.left_out);
        // Joined as CrLfText would do it, but kept as a string, because the conversion takes UTF-8
        // text and not bytes.
        if (utf16) {
            std::string joined;
            for (const std::string& line : lines) joined += line + "\r\n";
            add(file, Utf16LeFile(joined));
        } else {
            add(file, CrLfText(lines));
        }
        // The name is expected in UTF-8 whatever the file's encoding.
        CorpusTool expected = {file,
                               tool.id,
                               n.tools[tool.local].utf8 + tool.suffix,
                               tool.tip_width,
                               tool.texture_width,
                               tool.size,
                               tool.hardness,
                               tool.blend,
                               tool.dilution,
                               tool.persistence,
                               tool.notes};
        // The widths tell which notes are due, so they are cleared only after both tests. The
        // WaterColor tool ends with three notes, its own first, then shape and texture; the
        // Marker, with both widths 0, gets none.
        if (!lists) {
            // Without the lists every named shape and texture is missing.
            if (expected.tip_width > 0) {
                expected.notes.push_back("there is no brushform.conf beside the tool: round dab used");
            }
            if (expected.texture_width > 0) {
                expected.notes.push_back("there is no brushtex.conf beside the tool: no paper texture");
            }
            expected.tip_width = expected.texture_width = 0;
        }
        install.tools.push_back(std::move(expected));
    }
    return install;
}

}  // namespace fixtures
