#include "toolparam_import/sai/code_pages.h"

#include <algorithm>
#include <cstdint>

#include "common/paths.h"
#include "common/platform.h"

namespace velmo {

namespace {

constexpr uint32_t kEastAsianCodePages[] = {932, 936, 949, 950};

// A double-byte page's lead bytes and its common block: the codes (lead
// byte, trail byte) from `first` to `last` whose trail byte the block uses.
struct ByteRange {
    uint8_t low, high;
    constexpr bool Holds(uint32_t byte) const { return byte >= low && byte <= high; }
};
struct CommonBlock {
    uint32_t code_page;
    ByteRange leads[2];
    ByteRange trails[2];
    uint32_t first, last;

    constexpr bool IsLead(uint8_t byte) const { return leads[0].Holds(byte) || leads[1].Holds(byte); }
    constexpr bool Holds(uint32_t code) const {
        const uint32_t trail = code & 0xFF;
        return code >= first && code <= last && (trails[0].Holds(trail) || trails[1].Holds(trail));
    }
    constexpr int64_t Size() const {
        int64_t size = 0;
        for (uint32_t code = first; code <= last; ++code) size += Holds(code) ? 1 : 0;
        return size;
    }
};
// JIS X 0208 level 1 kanji (rows 16 to 47), GB2312 level 1 hanzi (rows B0
// to D7), KS X 1001 hangul (rows B0 to C8), Big5's frequent hanzi.
constexpr CommonBlock kCommonBlocks[] = {
    {932, {{0x81, 0x9F}, {0xE0, 0xFC}}, {{0x40, 0x7E}, {0x80, 0xFC}}, 0x889F, 0x9872},
    {936, {{0x81, 0xFE}, {0x81, 0xFE}}, {{0xA1, 0xFE}, {0xA1, 0xFE}}, 0xB0A1, 0xD7FE},
    {949, {{0x81, 0xFE}, {0x81, 0xFE}}, {{0xA1, 0xFE}, {0xA1, 0xFE}}, 0xB0A1, 0xC8FE},
    {950, {{0x81, 0xFE}, {0x81, 0xFE}}, {{0x40, 0x7E}, {0xA1, 0xFE}}, 0xA440, 0xC67E},
};

const CommonBlock* CommonBlockOf(uint32_t code_page) {
    const uint32_t page = code_page == kSystemCodePage ? SystemCodePageNumber() : code_page;
    for (const CommonBlock& block : kCommonBlocks) {
        if (block.code_page == page) return &block;
    }
    return nullptr;
}

// Whether UTF-8 text reads as a name would be written: no half-width
// katakana, private use or control characters, which a name read in the
// wrong page turns into.
bool ReadsAsPlainText(std::string_view utf8) {
    for (size_t at = 0; at < utf8.size();) {
        const uint8_t lead = uint8_t(utf8[at]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (at + length > utf8.size()) return false;
        uint32_t code_point = length == 1 ? lead : lead & (0x7Fu >> length);
        for (size_t i = 1; i < length; ++i) code_point = code_point << 6 | (uint8_t(utf8[at + i]) & 0x3Fu);
        at += length;
        const bool control = code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F);
        const bool private_use = (code_point >= 0xE000 && code_point <= 0xF8FF) || code_point >= 0xF0000;
        const bool half_width_katakana = code_point >= 0xFF61 && code_point <= 0xFF9F;
        if (control || private_use || half_width_katakana) return false;
    }
    return true;
}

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

int64_t CommonBlockCharacters(std::string_view text, uint32_t code_page) {
    const CommonBlock* block = CommonBlockOf(code_page);
    if (block == nullptr) return 0;
    int64_t count = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        const uint8_t byte = uint8_t(text[at]);
        if (!block->IsLead(byte) || at + 1 == text.size()) continue;
        count += block->Holds(uint32_t(byte) << 8 | uint8_t(text[at + 1])) ? 1 : 0;
        ++at;  // the trail byte, which may look like ASCII
    }
    return count;
}

uint32_t ChooseCodePageForNames(std::span<const std::string> texts) {
    struct Reading {
        uint32_t page;
        int64_t in_block;
        int64_t block_size;
    };
    std::vector<Reading> readings;
    std::string utf8;
    for (uint32_t page : CandidateCodePages()) {
        int64_t in_block = 0;
        bool plain = true;
        for (const std::string& text : texts) {
            if (!DecodeInCodePage(text, page, utf8) || !ReadsAsPlainText(utf8)) {
                plain = false;
                break;
            }
            in_block += CommonBlockCharacters(text, page);
        }
        const CommonBlock* block = CommonBlockOf(page);
        if (plain) readings.push_back({page, in_block, block == nullptr ? INT64_MAX : block->Size()});
    }
    // The system page comes first among the candidates and wins its ties.
    const auto better = [](const Reading& a, const Reading& b) {
        if (a.in_block != b.in_block) return a.in_block > b.in_block;
        if ((a.page == kSystemCodePage) != (b.page == kSystemCodePage)) return a.page == kSystemCodePage;
        return a.block_size < b.block_size;
    };
    std::stable_sort(readings.begin(), readings.end(), better);
    return readings.empty() ? kSystemCodePage : readings.front().page;
}

std::string SaiTextToUtf8(std::string_view text, uint32_t code_page) {
    if (code_page == kSystemCodePage || IsAscii(text)) return AnsiToUtf8(text);
    std::string utf8;
    if (DecodeInCodePage(text, code_page, utf8)) return utf8;
    return AnsiToUtf8(text);
}

}  // namespace velmo
