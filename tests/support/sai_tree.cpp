#include "sai_tree.h"

#include <algorithm>

#include "bmp_fixtures.h"

namespace fixtures {

Bytes CrLfText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return BytesOf(text);
}

Bytes Utf16LeFile(const std::string& utf8_text) {
    Bytes out = {0xFF, 0xFE};
    for (size_t at = 0; at < utf8_text.size();) {
        const uint8_t lead = uint8_t(utf8_text[at]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t i = 1; i < length; ++i) code_point = code_point << 6 | (uint8_t(utf8_text[at + i]) & 0x3F);
        at += length;
        if (code_point >= 0x10000) {
            AppendLittleEndian16(out, uint16_t(0xD800 + ((code_point - 0x10000) >> 10)));
            AppendLittleEndian16(out, uint16_t(0xDC00 + ((code_point - 0x10000) & 0x3FF)));
        } else {
            AppendLittleEndian16(out, uint16_t(code_point));
        }
    }
    return out;
}

std::vector<std::string> SavedToolLines(const KeyValues& changes) {
    // clang-format off
    std::vector<std::string> lines = {
        "[ToolParam]", "id=1", "name=Pen", "desc=", "key=N", "brsize=500", "brsizesc=10", "f_prs2sz=1", "szmin=0",
        "depth=100", "f_prs2dp=0", "dpmin=0", "dpmax=100", "edgehdns=100", "blend=0", "water=0", "stretch=0",
        "f_prs2bl=0", "quality=4", "smooth=0", "prsfeel=0", "brwav=0", "drawmode=0", "tabflt=0", "tabflt_prs=0",
        "brfnam=(simple circle)", "bfval=100", "texnam=(no texture)", "txval=100", "brpat_vsbpos=0", "f_showopt=1",
        "f_keepopac=0", "bri=0",
    };
    // clang-format on
    for (const auto& [key, value] : changes) {
        const std::string prefix = key + "=";
        auto found =
            std::find_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(prefix); });
        if (found == lines.end()) {
            lines.push_back(prefix + value);
        } else {
            *found = prefix + value;
        }
    }
    return lines;
}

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
    std::filesystem::create_directories(dir_.path() / "toolnrm");
}

std::string SaiTree::Path(const std::string& relative) const { return (dir_.path() / relative).string(); }

std::string SaiTree::WriteLines(const std::string& relative, const std::vector<std::string>& lines) const {
    return Write(relative, CrLfText(lines));
}

std::string SaiTree::WriteTool(const std::string& name, const std::string& text) const {
    return Write("toolnrm/" + name, BytesOf(text));
}

}  // namespace fixtures
