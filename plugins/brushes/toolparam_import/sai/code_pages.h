// SAI writes names in the code page of the machine that saved them: tool
// names, and the file names in its lists.  These turn such bytes into UTF-8
// by a chosen page.
#pragma once

#include <cstdint>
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

}  // namespace velmo
