// Photoshop brush files (.abr): versions 1 and 2 (a run of records) and
// 6, 7, 9 and 10 (sections of tips, patterns and the preset descriptor),
// read into where each image lies and what each preset says.  Images are
// decoded later, by DecodeAbrImage, only when a brush uses them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/brush_record.h"
#include "common/read_result.h"
#include "paintop_import/photoshop/abr_descriptor.h"

namespace velmo {

// Where one image's pixels lie in the file.  `channels` run from the
// image's pixel data to the end of its entry.
struct AbrImage {
    int64_t width = 0;
    int64_t height = 0;
    uint32_t depth = 8;        // bits per sample: 8 or 16
    uint32_t compression = 0;  // 0 raw, 1 PackBits
    uint32_t mode = 1;         // 1 grey, 2 indexed, 3 RGB
    std::array<std::span<const uint8_t>, 3> channels;
    std::span<const uint8_t> palette;  // 256 RGB triples for an indexed pattern
    bool well_formed = false;          // the header around the pixels read
};

// A sampled tip: a "samp" entry, or a sampled record's bitmap.
struct AbrTip {
    std::string id;
    AbrImage image;
};

// A "patt" entry.
struct AbrPattern {
    std::string id;
    std::string name;
    AbrImage image;
};

// A record of a version 1 or 2 file.  Numbers as the record holds them.
struct AbrRecord {
    bool sampled = false;
    double spacing = 0.0;      // percent of the tip
    double diameter = 0.0;     // computed only
    double roundness = 100.0;  // computed only, percent
    double angle = 0.0;        // computed only, degrees
    double hardness = 100.0;   // computed only, percent
    std::string name;          // version 2 sampled only
    size_t tip = 0;            // sampled: index into `tips`
};

struct AbrFile {
    uint32_t version = 0;
    uint32_t subversion = 0;
    std::vector<AbrRecord> records;
    std::vector<AbrTip> tips;
    std::vector<AbrPattern> patterns;
    bool has_presets = false;  // a "desc" section was there
    DescriptorValue presets;   // its root descriptor
    // Why the records or the presets stop early; empty when they did not.
    std::string problem;
};

// Reads the file's structure.  A refusal is a format error whose message
// is the import's one message: the file is not one this reader takes.
// Damage past the point where presets can be kept is told in `problem`.
ReadResult ReadAbrFile(std::span<const uint8_t> bytes, AbrFile& file);

// Decodes one image to a grey plane: a tip's one channel (16-bit samples
// by their high byte), a pattern's grey, indexed or RGB channels.  False
// when the pixels are not all there or do not unpack; the sides are
// checked against the bytes present before anything is allocated.
bool DecodeAbrImage(const AbrImage& image, GrayPlane& plane);

}  // namespace velmo
