// SAI writes names in the code page of the machine that saved them: tool
// names, and the file names in its lists.  These turn such bytes into UTF-8
// by a chosen page.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform.h"

namespace velmo {

// The pages tried for an installation, in order: the system page first,
// then the East Asian pages SAI was sold for (932 Japanese, 936 Simplified
// Chinese, 949 Korean, 950 Traditional Chinese) that are not the system's.
std::vector<uint32_t> CandidateCodePages();

// `text` in `code_page` to UTF-8.  False, with `utf8` cleared, when the
// text holds a byte sequence the page does not map; plain ASCII always
// succeeds unchanged.
bool DecodeInCodePage(std::string_view text, uint32_t code_page, std::string& utf8);

// Always UTF-8: `text` in `code_page` when it reads cleanly there, else as
// the system page reads it, whose readings of broken sequences both builds
// agree on.
std::string SaiTextToUtf8(std::string_view text, uint32_t code_page);

// The page a text of no known page is most likely written in, from the
// texts themselves (byte strings, each with a byte of 0x80 or above): of
// the candidate pages, those that read every text cleanly and read none as
// half-width katakana, private use or control characters, the one under
// which the most characters fall in its common block (see
// CommonBlockCharacters).  Ties go to the system page, then to the page
// with the smaller block, whose reading is the less likely to be chance.
// The system page when no page reads them so, or there are none.
uint32_t ChooseCodePageForNames(std::span<const std::string> texts);

// The double-byte characters of `text` that fall in `code_page`'s common
// block: JIS level 1 kanji for 932, GB2312's level 1 hanzi for 936, the
// KS X 1001 hangul for 949 and Big5's frequent hanzi for 950; none for any
// other page.
int64_t CommonBlockCharacters(std::string_view text, uint32_t code_page);

}  // namespace velmo
