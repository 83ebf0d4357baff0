#include "sai_tree.h"

#include "bmp_fixtures.h"

namespace fixtures {

Bytes CrLfText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return BytesOf(text);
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
