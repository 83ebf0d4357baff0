// One status line on stderr that rewrites itself while a long import runs.
// It is drawn only where a person watches it: when stderr is a terminal.
#pragma once

#include <chrono>
#include <string>

class ProgressLine {
public:
    explicit ProgressLine(bool enabled) : enabled_(enabled) {}
    ~ProgressLine() { Clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Replaces the line with `text`, cut to one terminal row.  `urgent`
    // draws at once; otherwise redraws come at most every 100 ms.
    void Show(const std::string& text, bool urgent = false);
    // Erases the line, e.g. before other text goes to stderr.
    void Clear();

private:
    bool enabled_;
    size_t shown_columns_ = 0;
    std::chrono::steady_clock::time_point last_drawn_{};
};
