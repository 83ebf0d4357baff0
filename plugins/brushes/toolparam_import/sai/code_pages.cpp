#include "toolparam_import/sai/code_pages.h"

#include "common/paths.h"
#include "common/platform.h"

namespace velmo {

namespace {

constexpr uint32_t kEastAsianCodePages[] = {932, 936, 949, 950};

}  // namespace

std::vector<uint32_t> CandidateCodePages() {
    std::vector<uint32_t> pages = {kSystemCodePage};
    const uint32_t system = SystemCodePageNumber();
    for (uint32_t page : kEastAsianCodePages) {
        if (page != system) pages.push_back(page);
    }
    return pages;
}

bool DecodeInCodePage(std::string_view text, uint32_t code_page, std::string& utf8) {
    if (IsAscii(text)) {
        utf8.assign(text);
        return true;
    }
    if (CodePageToUtf8(text, code_page, utf8)) return true;
    utf8.clear();
    return false;
}

std::string SaiTextToUtf8(std::string_view text, uint32_t code_page) {
    if (code_page == kSystemCodePage || IsAscii(text)) return AnsiToUtf8(text);
    std::string utf8;
    if (DecodeInCodePage(text, code_page, utf8)) return utf8;
    return AnsiToUtf8(text);
}

}  // namespace velmo
