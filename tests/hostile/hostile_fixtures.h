// The files that the hostile-input sweeps and the fuzzers' seeds start
// from, made by the test builders, and the places they are imported from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fixtures.h"
#include "zip_fixtures.h"

namespace hostile {

struct Fixture {
    std::string name;  // see the two lists below for what the name means
    fixtures::Bytes bytes;
};

// paintop_import's files, one of each kind the plug-in reads: GIMP tips,
// presets with embedded tips and patterns, a bundle, MyPaint brushes,
// Photoshop brushes, a Procreate set and brush.  The name is a file
// name whose extension picks the reader.
std::vector<Fixture> PaintopFixtures();

// toolparam_import's files: the name is the path below a fixtures::SaiTree
// where the file goes, one of kToolparamPlaces.
std::vector<Fixture> ToolparamFixtures();

// Where a toolparam input is written.  The first two lie in an installation
// whose lists stay intact; the rest in a second installation whose lists and
// bitmaps the inputs replace.
inline const char* const kToolparamPlaces[] = {
    "toolnrm/input.ini", "scatter/leaf.ini",  "brushform.conf",     "brushtex.conf",      "papertex.conf",
    "other.conf",        "blotmap/input.bmp", "brushtex/input.bmp", "papertex/input.bmp", "elemap/input.bmp",
    "bristle/input.bmp", "scatter/input.bmp", "input.bmp",
};
inline constexpr size_t kToolparamPlaceCount = sizeof kToolparamPlaces / sizeof kToolparamPlaces[0];
inline constexpr size_t kToolparamToolPlaces = 2;  // places below this index read the intact installation

// paintop_import's extensions, in the order the import fuzzer picks them
// (the later ones come last, so saved inputs keep most of their meaning).
inline const char* const kPaintopExtensions[] = {"kpp", "bundle", "gih",      "gbr",  "vbr",
                                                 "myb", "abr",    "brushset", "brush"};
inline constexpr size_t kPaintopExtensionCount = sizeof kPaintopExtensions / sizeof kPaintopExtensions[0];

// A zlib stream of `count` zero bytes (count >= 1), written directly: one
// dynamic-Huffman block that spends 2 bits on each 258 bytes, so a
// gigabyte takes about a megabyte.
fixtures::Bytes ZlibZeroStream(uint64_t count);

// A grey PNG of `bit_depth` (8 or 16) bits, `width` x `height`, every row
// filter 0 and every sample 0, its image data one ZlibZeroStream.
fixtures::Bytes ZeroGreyPng(uint32_t width, uint32_t height, uint8_t bit_depth);

// A Procreate brush whose archive names it "P" and whose one other member
// is `member`, at the root of a .brush or in the folder "U/" of a set.
fixtures::Bytes ProcreateWith(fixtures::ZipMember member, bool brush_set);

// A set of `count` brushes in folders "F<i>/" (no list), each named by its
// folder, with `shape` as its Shape.png unless empty.
fixtures::Bytes ProcreateSetOf(uint32_t count, const fixtures::Bytes& shape);

}  // namespace hostile
