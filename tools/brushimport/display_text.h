// Text from brush files made safe to show.  Names, notes, log lines and
// paths are arbitrary bytes: they may hold control characters that would
// drive a terminal or forge output lines, and bytes that are not UTF-8.
#pragma once

#include <string>
#include <string_view>

// Valid UTF-8 is kept as it is; control characters (C0, DEL, C1), the
// bidirectional overrides and every byte of an invalid sequence come out
// as \xNN or \uNNNN, so the result is valid UTF-8 that prints as one line.
std::string PrintableText(std::string_view text);
