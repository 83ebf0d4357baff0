// Builders for Photoshop brush files (.abr).  All numbers big-endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fixtures.h"

namespace fixtures {

// ---- the preset descriptor ---------------------------------------------
struct AbrItem;
// One typed value.  `type` is the four-letter type written before it.
struct AbrValue {
    std::string type;
    double number = 0.0;
    std::string unit;      // UntF unit, enum type
    std::string text;      // TEXT, enum value
    std::string class_id;  // Objc
    std::vector<AbrItem> items;
    std::vector<AbrValue> list;
    Bytes raw;  // when not empty, these bytes follow the type as they are, whatever the type
};
struct AbrItem {
    std::string key;
    AbrValue value;
};

AbrValue AbrObject(const std::string& class_id, std::vector<AbrItem> items);
AbrValue AbrList(std::vector<AbrValue> entries);
AbrValue AbrDouble(double value);
AbrValue AbrUnit(const std::string& unit, double value);  // "#Prc", "#Pxl", "#Ang"
AbrValue AbrPercent(double value);
AbrValue AbrText(const std::string& ascii);
AbrValue AbrBool(bool value);
AbrValue AbrLong(int32_t value);
AbrValue AbrEnum(const std::string& type, const std::string& value);
AbrValue AbrRaw(const std::string& type, const Bytes& bytes);
// A shape-dynamics object of class "brVr": control, jitter %, minimum %.
AbrValue AbrDynamic(int32_t control, double jitter = 0.0, double minimum = 0.0);

// A descriptor: class name (empty UTF-16), class ID (4-letter key form when
// it has 4 letters), item count, items; each key in the 4-letter form when
// it has 4 letters, else with its length.
Bytes AbrDescriptorBytes(const AbrValue& object);
// The "desc" payload: u32 16, then the root {"Brsh": list of presets}.
Bytes AbrPresetsPayload(const std::vector<AbrValue>& presets);

// ---- images ------------------------------------------------------------
// A channel's pixels as the file stores them: 8-bit samples as given, or
// 16-bit with the value in the high byte and 0x5A in the low; raw, or
// PackBits (height u16 row lengths, then each row packed: runs of 3 or more
// equal bytes as n = 257 - count and the byte, the rest as n = count - 1
// and the bytes).
Bytes AbrChannelPixels(const Bytes& grey, uint32_t width, uint32_t height, uint32_t depth, bool packbits);

// A "samp" entry: u32 length, Pascal ID, the preamble (10 bytes for
// subversion 1, 264 for 2), rectangle top 0, left 0, bottom height, right
// width, u16 depth, u8 compression, the pixels; padded to 4.
Bytes AbrSampledEntry(const std::string& id, uint32_t subversion, uint32_t width, uint32_t height, uint32_t depth,
                      bool packbits, const Bytes& grey);

// A "patt" entry of `mode` (1 grey, 2 indexed, 3 RGB) with one channel per
// plane of `planes` (8-bit, raw or PackBits), an empty slot after them,
// and for mode 2 the 768-byte `palette` and 4 bytes.
Bytes AbrPatternEntry(const std::string& id, const std::string& name, uint32_t mode, uint32_t width, uint32_t height,
                      const std::vector<Bytes>& planes, bool packbits, const Bytes& palette = {});

// A file of version 6 or later: u16 version, u16 subversion, then each
// section as "8BIM", key, u32 length, payload, padded to 4 but the last.
struct AbrSection {
    std::string key;
    Bytes payload;
};
Bytes AbrSectionFile(uint16_t version, uint16_t subversion, const std::vector<AbrSection>& sections);

// Versions 1 and 2: u16 version, u16 count, then records of u16 type and
// u32 length.
Bytes AbrRecordFile(uint16_t version, const std::vector<Bytes>& records);
// Type 1: u32 0, spacing, diameter, roundness, angle, hardness.
Bytes AbrComputedRecord(uint16_t spacing, uint16_t diameter, uint16_t roundness, int16_t angle, uint16_t hardness);
// Type 2: u32 0, spacing, (version 2: the name as u32 count and UTF-16 with
// a 0), u8 anti-alias, 4 x i16 0, rectangle, depth, compression, pixels.
Bytes AbrSampledRecord(uint16_t version, uint16_t spacing, const std::string& name, uint32_t width, uint32_t height,
                       uint32_t depth, bool packbits, const Bytes& grey);

// A whole 6.2 file with one sampled tip, one grey pattern and one preset
// that uses both, as the samples/ folder carries it.
Bytes AbrLeafScatterSample();

}  // namespace fixtures
