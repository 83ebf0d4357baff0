// Bundles whose records make the import repeat one large piece of work:
// many central-directory records sharing one member, and many presets
// naming one image.  The work tests build them, and so does the tool that
// writes them out for timing.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fixtures.h"
#include "zip_fixtures.h"

namespace fixtures {

// A raw Deflate stream of `count` zeros: the zlib stream of ZlibZeros
// without its 2-byte header and 4-byte check value.
Bytes RawZeros(uint64_t count);

// A preset file whose zTXt "preset" text is `count` zero bytes, then IEND.
Bytes KppOfZeros(uint64_t count);

// A side x side 8-bit grey PNG whose image data stops one row short, so
// that a decoder inflates all the rest before it fails.
Bytes ShortGreyPng(uint32_t side);

// A Deflate member `name` that unpacks to `count` zeros: `data` holds the
// zeros, so that its CRC-32 is the true one, and `raw` the stream.
ZipMember ZerosMember(const std::string& name, uint64_t count);

// A preset with an automatic round tip: nothing for it to look up.
Bytes RoundPreset(const std::string& name);

// paintoppresets/real.kpp: RoundPreset("Real").
ZipMember RealPreset();

// The real preset (unless left out), `target`, then `copies`
// central-directory records named paintoppresets/copyN.kpp that all point
// at the local header of `target`, with its method, sizes and CRC: the
// archive holds its bytes once.
std::vector<ZipMember> RealThenCopiesOf(const ZipMember& target, uint32_t copies, bool with_real = true);

// `image`, then `count` members paintoppresets/pN.kpp holding one preset
// "P" of the paintbrush engine whose settings `params` name the image.
std::vector<ZipMember> PresetsNaming(const ZipMember& image,
                                     const std::vector<std::pair<std::string, std::string>>& params, uint32_t count);

}  // namespace fixtures
