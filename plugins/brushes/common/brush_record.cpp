/*
 * Fills and edits the fixed-size records that are handed across the plugin boundary: default brush
 * parameters, the name and notes held in their char arrays, and grey planes copied into the host's
 * pixel buffers. Notes build up one per line through AddNote, which reads the field back through
 * NotesOf to drop repeats. Text too long for its field is cut, and both writers zero the bytes
 * after it, so the field ends in a NUL.
 */
#include "common/brush_record.h"

#include <algorithm>
#include <cstring>

#include "common/paths.h"

namespace velmo {

void ResetBrushParams(VelmoBrushParams& p) {
    std::memset(&p, 0, sizeof p);
    // Set after the memset, which would otherwise wipe it; the text fields stay zeroed and so read
    // as empty.
    p.struct_size = sizeof(VelmoBrushParams);
    p.kind = VELMO_KIND_PEN;
    p.size = -1.0f;
    p.hardness = -1.0f;
    p.opacity = -1.0f;
    p.flow = -1.0f;
    p.spacing = -1.0f;
    p.scatter = -1.0f;
    p.size_jitter = -1.0f;
    p.angle_jitter = -1.0f;
    p.roundness = 1.0f;
    p.angle = 0.0f;
    p.texture_strength = -1.0f;
    p.texture_scale = -1.0f;
    p.blend = -1.0f;
    p.dilution = -1.0f;
    p.persistence = -1.0f;
    p.airbrush_rate = -1.0f;
    p.reserved = -1;
}

// The view points into the record itself, so it lives no longer than the record and shows later
// writes to the field. Without a NUL it spans the whole field and never reads past it.
static std::string_view FieldText(const char* field, size_t capacity) {
    const void* nul = std::memchr(field, 0, capacity);
    return {field, nul ? size_t(static_cast<const char*>(nul) - field) : capacity};
}

std::string CutAtLimitNote(std::string_view whole, uint64_t limit, std::string_view items) {
    return std::string(whole) + " goes on past " + DecimalText(int64_t(limit)) + " " + std::string(items) +
           "; the rest were left out";
}

std::string ImagesRunOutNote(std::string_view what, std::string_view name) {
    return std::string(what) + " \"" + std::string(name) +
           "\" left out: this file's images run past what one import holds";
}

std::string_view NotesOf(const VelmoBrushParams& p) { return FieldText(p.notes, sizeof p.notes); }

std::string_view NameOf(const VelmoBrushParams& p) { return FieldText(p.name, sizeof p.name); }

// Whether `notes` already holds `note` as a whole line of its own: a note
// that is only part of a longer one is still news.
static bool HoldsWholeNote(std::string_view notes, std::string_view note) {
    // A partial match does not end the search: for "ab" in "abc\nab", the hit at 0 is followed by
    // 'c', and the one at 4 fills its line.
    for (size_t at = notes.find(note); at != std::string_view::npos; at = notes.find(note, at + 1)) {
        const size_t end = at + note.size();
        if ((at == 0 || notes[at - 1] == '\n') && (end == notes.size() || notes[end] == '\n')) return true;
    }
    return false;
}

void AddNote(VelmoBrushParams& p, std::string_view note) {
    if (note.empty()) return;
    std::string_view current = NotesOf(p);
    if (HoldsWholeNote(current, note)) return;

    // Build the joined text in place: the field already holds `current`.
    size_t length = current.size();
    const size_t limit = sizeof p.notes - 1;
    if (length > limit) length = limit;  // a field without a NUL is cut too
    if (length > 0 && length < limit) p.notes[length++] = '\n';
    size_t take = std::min(note.size(), limit - length);
    std::memcpy(p.notes + length, note.data(), take);
    length += take;
    // At least one byte is left here, because length never exceeds limit.
    std::memset(p.notes + length, 0, sizeof p.notes - length);
}

// `name` must not be a view from NameOf on the same record, since the field is cleared before the
// copy.
void StoreName(VelmoBrushParams& p, std::string_view name) {
    size_t take = std::min(name.size(), sizeof p.name - 1);
    std::memset(p.name, 0, sizeof p.name);
    std::memcpy(p.name, name.data(), take);
}

int32_t CopyPlaneOut(const GrayPlane& plane, const VelmoImageBuffer* buffer) {
    if (plane.empty()) return VELMO_ERR_NOT_FOUND;
    if (buffer == nullptr || buffer->data == nullptr || buffer->width != plane.width ||
        buffer->height != plane.height) {
        return VELMO_ERR_BUFFER;
    }
    const size_t width = size_t(plane.width);
    for (int32_t y = 0; y < plane.height; ++y) {
        // The stride is signed: a bottom-up host buffer steps backwards.
        uint8_t* row = buffer->data + ptrdiff_t(y) * ptrdiff_t(buffer->stride);
        const uint8_t* grey = plane.pixels.data() + size_t(y) * width;
        // All four bytes of a pixel take the grey value, so 128 becomes 128, 128, 128, 128 and
        // channel order does not matter.
        for (size_t x = 0; x < width; ++x) std::memset(row + 4 * x, grey[x], 4);
    }
    return VELMO_OK;
}

}  // namespace velmo
