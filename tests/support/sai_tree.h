// A small SAI installation in a temporary folder, built by code:
//
//   sai.exe or sai2.exe        a marker file (or none)
//   brushform.conf             CR LF lines, see kBrushformLines
//   brushtex.conf              CR LF lines, see kBrushtexLines
//   papertex.conf              CR LF lines, see kPapertexLines
//   blotmap/ink.bmp            300 x 120, grey 200, 8-bit
//   blotmap/wet.bmp            4 x 4, all 255, 24-bit
//   blotmap/<soft>.bmp         5 x 3, all 255; listed by its Shift-JIS name,
//                              stored under the UTF-8 form of that name
//   elemap/hair.bmp            8 x 8, grey 90
//   brushtex/paper.bmp         64 x 64, grey 128
//   brushtex/<washi>.bmp       16 x 8, grey 60; Shift-JIS in the list
//   papertex/rough.bmp         32 x 16, grey 30, 32-bit
//   scatter/leaf.bmp           64 x 32, grey 255, beside scatter/leaf.ini
//   toolnrm/                   the tool folder; tests write tool files there
//
// Missing files are listed on purpose: blotmap\missing.bmp, brushtex\gone.bmp.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "fixtures.h"

namespace fixtures {

// "ソフト" (soft): its first character's second byte is 0x5C, a backslash.
inline const std::string kSoftShiftJis = "\x83\x5C\x83\x74\x83\x67";
inline const std::string kSoftUtf8 = "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88";
// "和紙" (Japanese paper).
inline const std::string kWashiShiftJis = "\x98\x61\x8E\x86";
inline const std::string kWashiUtf8 = "\xE5\x92\x8C\xE7\xB4\x99";

// Entry n of each list is line n here; brushform 2 is a bristle field.
inline const std::vector<std::string> kBrushformLines = {
    "1,blotmap\\ink.bmp",                    // 1: 300 x 120 shape
    "2,elemap\\hair.bmp",                    // 2: bristle field
    "1,blotmap/wet.bmp",                     // 3: 4 x 4 shape, '/' as SAI sometimes writes it
    "1,blotmap\\missing.bmp",                // 4: not on disc
    "1,blotmap\\" + kSoftShiftJis + ".bmp",  // 5: 5 x 3 shape with a Japanese name
};
inline const std::vector<std::string> kBrushtexLines = {
    "1,brushtex\\paper.bmp",                   // 1: 64 x 64 grain
    "1,brushtex\\gone.bmp",                    // 2: not on disc
    "0,brushtex\\" + kWashiShiftJis + ".bmp",  // 3: 16 x 8 grain with a Japanese name
};
inline const std::vector<std::string> kPapertexLines = {
    "papertex\\rough.bmp",  // 1: 32 x 16 grain, no number
};

enum class SaiMarker { Sai, Sai2, None };

class SaiTree {
public:
    explicit SaiTree(SaiMarker marker = SaiMarker::Sai);

    // The installation folder, UTF-8, without a trailing separator.
    std::string root() const { return dir_.path().string(); }
    // The full path of `relative` below the installation folder.
    std::string Path(const std::string& relative) const;
    // Writes a file below the installation folder; returns its full path.
    std::string Write(const std::string& relative, const Bytes& bytes) const { return dir_.Write(relative, bytes); }
    // Writes a list (or any text) with CR LF line ends.
    std::string WriteLines(const std::string& relative, const std::vector<std::string>& lines) const;
    // Writes a tool file into toolnrm/; returns its full path.
    std::string WriteTool(const std::string& name, const std::string& text) const;

private:
    TempDir dir_;
};

// Lines joined by CR LF, the last one ended too.
Bytes CrLfText(const std::vector<std::string>& lines);

// UTF-8 text as SAI's UTF-16 tool files hold it: FF FE, then UTF-16LE.
Bytes Utf16LeFile(const std::string& utf8_text);

// A [ToolParam] section with every key SAI 1 saves, in the order it writes
// them, for a round pen of 50 px with pressure to size; each (key, value)
// of `changes` replaces that key's value, or is added at the end, and the
// keys `left_out` are not written.
using KeyValues = std::vector<std::pair<std::string, std::string>>;
std::vector<std::string> SavedToolLines(const KeyValues& changes, const std::vector<std::string>& left_out = {});

}  // namespace fixtures

namespace fixtures {

// ---- whole installations as users' machines hold them ----------------------
//
// A SAI 1 installation whose names are written in one code page, laid out
// as a real one is:
//
//   sai.exe                        a marker file
//   brushform.conf                 1,blotmap\<shape a>.bmp   12 x 10
//                                  1,blotmap\<shape b>.bmp    9 x 7
//                                  2,elemap\<bristle>.bmp     8 x 8, a bristle field
//                                  1,blotmap\dots.bmp        16 x 16
//   brushtex.conf                  1,brushtex\<grain>.bmp    20 x 20
//                                  1,brushtex\canvas.bmp     24 x 12
//   papertex.conf                  papertex\<paper>.bmp      18 x 18
//                                  papertex\rough.bmp        10 x 6
//   toolnrm/<Tool>.ini             SAI's seven default painting tools, named
//                                  in the installation's language, and
//                                  variants of them: Water Colors that blur
//                                  only or below a pressure, a pressure
//                                  response, Keep Opacity, a drawing mode,
//                                  the Binary tool's short key set
//   toollnw/Eraser.ini             the line-work layer's eraser (id 53)
//
// The lists hold the names in the installation's code page; the bitmaps lie
// under the UTF-8 form of those names, so a shape or texture is found only
// when its name is read in the right page.  The "utf-16" installation saves
// its tool files as UTF-16 (FF FE) and its lists in code page 949.  The
// "big5-no-lists" installation has its tools in Big5 and no lists or
// bitmaps at all, so only the names tell its page.
enum class SaiLocale { ShiftJis, Gbk, Big5, Utf16, Big5NoLists };
inline constexpr SaiLocale kAllSaiLocales[] = {SaiLocale::ShiftJis, SaiLocale::Gbk, SaiLocale::Big5, SaiLocale::Utf16,
                                               SaiLocale::Big5NoLists};

struct CorpusTool {
    std::string file;                    // below the installation, e.g. "toolnrm/Pen.ini"
    int32_t id;                          // SAI's tool id
    std::string name;                    // the brush's name, UTF-8
    int32_t tip_width;                   // 0: no tip plane
    int32_t texture_width;               // 0: no texture plane
    float size;                          // in pixels
    float hardness;                      // what the edge icon and edge hardness give
    float blend, dilution, persistence;  // -1 where the tool has no such setting
    std::vector<std::string> notes;      // notes the brush carries among others
};

struct CorpusList {
    std::string file;                // "brushform.conf", ...
    std::vector<std::string> names;  // UTF-8 names of the brushes it gives, in order
};

struct CorpusInstallation {
    std::string label;                                 // "shift-jis", "gbk", "big5", "utf-16", "big5-no-lists"
    uint32_t code_page;                                // the page its names are written in: 932, 936, 950, 949, 950
    std::vector<std::pair<std::string, Bytes>> files;  // UTF-8 relative path, contents
    std::vector<CorpusTool> tools;
    std::vector<CorpusList> lists;
};

CorpusInstallation MakeCorpusInstallation(SaiLocale locale);

}  // namespace fixtures
