// The floor of a bundle import: the work no importer can skip, done
// directly with zlib and stb_image.  Read the file, inflate every preset
// member and its compressed preset text, inflate and decode every PNG under
// brushes/ and patterns/ once.  No mapping, no grey planes, no limits.
#pragma once

#include <cstdint>
#include <string>

// Returns false when the file cannot be read or is no ZIP archive;
// `presets` and `images` count what was done.
bool RunFloor(const std::string& path, int& presets, int& images);
