#include "progress.h"

#include <cstdio>

namespace {

constexpr size_t kColumns = 79;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

// Counts UTF-8 characters by their lead bytes; cuts before the one that
// would pass `limit`.
std::string CutToColumns(const std::string& text, size_t limit, size_t& columns) {
    columns = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((uint8_t(text[i]) & 0xC0) == 0x80) continue;
        if (columns == limit) return text.substr(0, i);
        ++columns;
    }
    return text;
}

}  // namespace

void ProgressLine::Show(const std::string& text, bool urgent) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    if (!urgent && now - last_drawn_ < kRedrawInterval) return;
    last_drawn_ = now;
    size_t columns = 0;
    // Appended, not `"literal" + string`: GCC 12 at -O3 takes that for an
    // overlapping copy (-Wrestrict).
    std::string line(1, '\r');
    line.append(CutToColumns(text, kColumns, columns));
    if (columns < shown_columns_) line.append(shown_columns_ - columns, ' ');
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    shown_columns_ = columns;
}

void ProgressLine::Clear() {
    if (!enabled_ || shown_columns_ == 0) return;
    std::string blank(1, '\r');
    blank.append(shown_columns_, ' ').push_back('\r');
    std::fputs(blank.c_str(), stderr);
    std::fflush(stderr);
    shown_columns_ = 0;
}
