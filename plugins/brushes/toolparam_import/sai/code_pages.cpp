#include "toolparam_import/sai/code_pages.h"

#include <climits>

#include "common/paths.h"
#include "common/platform.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <errno.h>
#include <iconv.h>
#endif

namespace velmo {

namespace {

constexpr uint32_t kEastAsianCodePages[] = {932, 936, 949, 950};

#if defined(_WIN32)

uint32_t SystemCodePageNumber() { return GetACP(); }

bool DecodeText(std::string_view text, uint32_t code_page, std::string& utf8) {
    if (text.size() > size_t(INT_MAX)) return false;
    const UINT page = code_page == kSystemCodePage ? CP_ACP : UINT(code_page);
    if (page != CP_ACP && !IsValidCodePage(page)) return false;
    const int length = int(text.size());
    int units = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (units <= 0) return false;
    std::wstring wide(size_t(units), L'\0');
    units = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), units);
    if (units <= 0) return false;
    int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return false;
    utf8.assign(size_t(bytes), '\0');
    bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, utf8.data(), bytes, nullptr, nullptr);
    if (bytes <= 0) return false;
    utf8.resize(size_t(bytes));
    return true;
}

#else

// Code page 932 stands in for the system page.
uint32_t SystemCodePageNumber() { return 932; }

const char* IconvName(uint32_t code_page) {
    switch (code_page) {
        case 932:
            return "CP932";
        case 936:
            return "CP936";
        case 949:
            return "CP949";
        case 950:
            return "CP950";
        default:
            return nullptr;
    }
}

// The single bytes that Windows maps in code page 932 and glibc's table
// leaves out; AnsiToUtf8 reads them the same way.
std::string_view Cp932SingleByte(uint8_t byte) {
    switch (byte) {
        case 0x80:
            return "\xC2\x80";  // U+0080
        case 0xA0:
            return "\xEF\xA3\xB0";  // U+F8F0
        case 0xFD:
            return "\xEF\xA3\xB1";  // U+F8F1
        case 0xFE:
            return "\xEF\xA3\xB2";  // U+F8F2
        case 0xFF:
            return "\xEF\xA3\xB3";  // U+F8F3
        default:
            return {};
    }
}

bool DecodeText(std::string_view text, uint32_t code_page, std::string& utf8) {
    const uint32_t page = code_page == kSystemCodePage ? SystemCodePageNumber() : code_page;
    const char* name = IconvName(page);
    if (name == nullptr) return false;
    iconv_t converter = ::iconv_open("UTF-8", name);
    if (converter == iconv_t(-1)) return false;
    // Closed on every way out: the allocations below may throw.
    struct Closer {
        iconv_t converter;
        ~Closer() { ::iconv_close(converter); }
    } closer{converter};
    std::string input(text);
    char* in_pointer = input.data();
    size_t in_left = input.size();
    utf8.clear();
    char chunk[256];
    while (in_left > 0) {
        char* out_pointer = chunk;
        size_t out_left = sizeof(chunk);
        const size_t result = ::iconv(converter, &in_pointer, &in_left, &out_pointer, &out_left);
        utf8.append(chunk, size_t(out_pointer - chunk));
        if (result != size_t(-1) || errno == E2BIG) continue;
        // EILSEQ or EINVAL: only 932's extra single bytes are readable here.
        const std::string_view single = page == 932 ? Cp932SingleByte(uint8_t(*in_pointer)) : std::string_view();
        if (single.empty()) return false;
        utf8 += single;
        ++in_pointer;
        --in_left;
    }
    return true;
}

#endif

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
    if (DecodeText(text, code_page, utf8)) return true;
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
