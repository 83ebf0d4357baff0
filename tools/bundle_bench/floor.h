// The floor of an import: the work no importer can skip, done directly with
// zlib and stb_image.  For a bundle: read the file, inflate every preset
// member and its preset text, then decode each image the texts name once:
// a tip or pattern member (inflated; decoded when it is a PNG), or, for a
// pattern no member holds, the preset's Base64 copy of it.  For a lone
// preset: read it and inflate its text.  For a 24-bit BMP: read it and turn
// every pixel grey.  No mapping, no limits.  The sparse floor of a bundle
// reads with pread only the tail, the directory and the members it uses.
#pragma once

#include <cstdint>
#include <string>

// Returns false when the file cannot be read or is none of those kinds;
// `presets` and `images` count what was done.
bool RunFloor(const std::string& path, int& presets, int& images, bool sparse = false);
