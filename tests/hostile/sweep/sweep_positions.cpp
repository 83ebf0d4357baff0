#include "sweep_positions.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace sweep {

namespace {

using Bytes = std::span<const uint8_t>;

uint64_t Be32(Bytes bytes, uint64_t at) {
    return uint64_t(bytes[at]) << 24 | uint64_t(bytes[at + 1]) << 16 | uint64_t(bytes[at + 2]) << 8 | bytes[at + 3];
}
uint64_t Le16(Bytes bytes, uint64_t at) { return uint64_t(bytes[at]) | uint64_t(bytes[at + 1]) << 8; }
uint64_t Le32(Bytes bytes, uint64_t at) { return Le16(bytes, at) | Le16(bytes, at + 2) << 16; }

bool HasAt(Bytes bytes, uint64_t at, const char* text) {
    const uint64_t length = std::strlen(text);
    return at <= bytes.size() && bytes.size() - at >= length && std::memcmp(bytes.data() + at, text, length) == 0;
}

// Offsets past the end are dropped by the caller.
void PngChunks(Bytes bytes, std::vector<uint64_t>& out) {
    uint64_t at = 8;  // after the signature
    while (bytes.size() - at >= 12) {
        const uint64_t length = Be32(bytes, at);
        out.insert(out.end(), {at, at + 4, at + 8, at + 8 + length, at + 12 + length});
        if (length > bytes.size() - at - 12) break;
        at += 12 + length;
    }
    out.push_back(at);
}

// Every record a signature starts, wherever it lies, and a local record's
// name, data and end.
void ZipRecords(Bytes bytes, std::vector<uint64_t>& out) {
    for (uint64_t at = 0; at + 4 <= bytes.size(); ++at) {
        if (bytes[at] != 'P' || bytes[at + 1] != 'K') continue;
        const uint8_t kind = bytes[at + 2], next = bytes[at + 3];
        if (kind == 3 && next == 4) {
            out.push_back(at);
            if (bytes.size() - at < 30) continue;
            const uint64_t data = at + 30 + Le16(bytes, at + 26) + Le16(bytes, at + 28);
            out.insert(out.end(), {at + 14, at + 30, data, data + Le32(bytes, at + 18)});
        } else if ((kind == 1 && next == 2) || (kind == 5 && next == 6)) {
            out.push_back(at);
            out.push_back(at + (kind == 1 ? 46 : 22));
        }
    }
}

// A GIMP brush from `at`: its header, its name, its pixels.  The offset
// after it, or 0 when no brush starts there.
uint64_t GimpBrush(Bytes bytes, uint64_t at, std::vector<uint64_t>& out) {
    if (bytes.size() - at < 28 || !HasAt(bytes, at + 20, "GIMP")) return 0;
    const uint64_t header = Be32(bytes, at);
    const uint64_t pixels = Be32(bytes, at + 8) * Be32(bytes, at + 12) * Be32(bytes, at + 16);
    out.insert(out.end(), {at, at + 8, at + 20, at + 28, at + header, at + header + pixels});
    const uint64_t next = at + header + pixels;
    return header >= 28 && next > at ? next : 0;
}

// Brushes one after another from `at`, as long as each is followed by
// another.
void GimpBrushes(Bytes bytes, uint64_t at, std::vector<uint64_t>& out) {
    for (uint64_t next = at; next < bytes.size(); at = next) {
        next = GimpBrush(bytes, at, out);
        if (next <= at) break;
    }
}

void BmpHeaders(Bytes bytes, std::vector<uint64_t>& out) {
    out.push_back(14);
    if (bytes.size() >= 18) out.push_back(14 + Le32(bytes, 14));
    if (bytes.size() >= 14) out.push_back(Le32(bytes, 10));
}

// The start of every line of at most the first `lines` lines.
uint64_t LineStarts(Bytes bytes, uint64_t lines, std::vector<uint64_t>& out) {
    uint64_t at = 0;
    for (uint64_t line = 0; line < lines; ++line) {
        const void* end = std::memchr(bytes.data() + at, '\n', bytes.size() - at);
        if (end == nullptr) break;
        at = uint64_t(static_cast<const uint8_t*>(end) - bytes.data()) + 1;
        out.push_back(at);
    }
    return at;
}

// Adds `candidates` to `chosen` in order until it holds `count`; when they
// do not all fit, evenly spaced ones among them.
void Fill(std::set<uint64_t>& chosen, const std::vector<uint64_t>& candidates, uint64_t count) {
    std::vector<uint64_t> fresh;
    for (uint64_t value : candidates) {
        if (!chosen.count(value)) fresh.push_back(value);
    }
    std::sort(fresh.begin(), fresh.end());
    fresh.erase(std::unique(fresh.begin(), fresh.end()), fresh.end());
    const uint64_t room = count > chosen.size() ? count - chosen.size() : 0;
    if (fresh.size() <= room) {
        chosen.insert(fresh.begin(), fresh.end());
        return;
    }
    for (uint64_t index = 0; index < room; ++index) chosen.insert(fresh[index * fresh.size() / room]);
}

// `room` evenly spaced values from 0 to `last`.
std::vector<uint64_t> Even(uint64_t last, uint64_t room) {
    std::vector<uint64_t> values;
    for (uint64_t index = 0; index < room; ++index) values.push_back(last * index / std::max<uint64_t>(room - 1, 1));
    return values;
}

// Fills to `count` with evenly spaced values, each round spacing the room
// left, until nothing more fits or the file has no more values.
void FillEvenly(std::set<uint64_t>& chosen, uint64_t last, uint64_t count) {
    while (chosen.size() < count && chosen.size() < last + 1) {
        const uint64_t before = chosen.size();
        Fill(chosen, Even(last, count - chosen.size() + 1), count);
        if (chosen.size() == before) break;
    }
}

}  // namespace

std::vector<uint64_t> StructureBoundaries(Bytes bytes) {
    std::vector<uint64_t> found;
    if (bytes.empty()) return found;
    static const char kPng[] = "\x89PNG\r\n\x1a\n";
    if (HasAt(bytes, 0, kPng)) {
        PngChunks(bytes, found);
    } else if (HasAt(bytes, 0, "PK")) {
        ZipRecords(bytes, found);
    } else if (HasAt(bytes, 0, "BM")) {
        BmpHeaders(bytes, found);
    } else if (HasAt(bytes, 20, "GIMP")) {
        GimpBrushes(bytes, 0, found);
    } else if (std::memchr(bytes.data(), 0, bytes.size()) == nullptr) {
        LineStarts(bytes, bytes.size(), found);  // a text: ini, conf, vbr
    } else {
        // A hose: a name line and a parameter line, then brushes.
        GimpBrushes(bytes, LineStarts(bytes, 2, found), found);
    }
    std::vector<uint64_t> kept;
    for (uint64_t offset : found) {
        if (offset <= bytes.size()) kept.push_back(offset);
    }
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    return kept;
}

std::vector<uint64_t> PrefixLengths(Bytes bytes, uint64_t count) {
    const uint64_t size = bytes.size();
    std::set<uint64_t> chosen;
    std::vector<uint64_t> ends;
    for (uint64_t length = 0; length <= std::min(size, count / 8); ++length) ends.push_back(length);
    for (uint64_t back = 0; back <= std::min(size, count / 16); ++back) ends.push_back(size - back);
    Fill(chosen, ends, count);
    const std::vector<uint64_t> boundaries = StructureBoundaries(bytes);
    Fill(chosen, boundaries, count);
    std::vector<uint64_t> beside;
    for (uint64_t boundary : boundaries) {
        if (boundary > 0) beside.push_back(boundary - 1);
        if (boundary < size) beside.push_back(boundary + 1);
    }
    Fill(chosen, beside, count);
    FillEvenly(chosen, size, count);
    return {chosen.rbegin(), chosen.rend()};
}

std::vector<uint64_t> CorruptionOffsets(Bytes bytes, uint64_t count) {
    const uint64_t size = bytes.size();
    if (size == 0) return {};
    std::set<uint64_t> chosen;
    std::vector<uint64_t> head;
    for (uint64_t at = 0; at < std::min(size, count / 4); ++at) head.push_back(at);
    Fill(chosen, head, count);
    // The first bytes of each part: the lengths, types and sizes readers
    // trust.
    std::vector<uint64_t> fields;
    for (uint64_t boundary : StructureBoundaries(bytes)) {
        for (uint64_t at = boundary; at < std::min(size, boundary + 8); ++at) fields.push_back(at);
    }
    Fill(chosen, fields, count);
    FillEvenly(chosen, size - 1, count);
    return {chosen.begin(), chosen.end()};
}

}  // namespace sweep
