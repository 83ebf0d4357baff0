// The picture a Krita preset carries of itself: a .kpp file is a PNG whose
// pixels are the program's own preview of the brush, and so is every
// preset member of a bundle.  brushimport reads it here, on its own, so the
// report can show it beside what the plug-in delivered.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "import_run.h"
#include "png_output.h"

// Decodes PNG `bytes` into RGBA.  False, with `problem` set, when they are
// not a picture the decoder reads or claim more pixels than a preview has.
bool DecodeSourcePicture(std::span<const uint8_t> bytes, RgbaImage& image, std::string& problem);

// For a .kpp, .bundle or .myb file that imported, sets every brush's `source`
// (a .myb file's, and a bundle's .myb member's, is "<stem>_prev.png" beside it;
// a Procreate brush's its QuickLook/Thumbnail.png),
// and writes each picture found as "file<number>-brush<index>-source.png"
// into `out_folder`.  A bundle's brushes are matched to its preset members
// in archive order, passing over the members the import's log says were
// skipped, as the plug-in walks them.
void AddSourcePictures(FileOutcome& outcome, int file_number, const std::string& out_folder);
