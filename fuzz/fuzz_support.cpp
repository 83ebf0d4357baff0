/*
 * Gives the fuzz targets their scratch files and turns broken rules into aborts. Inputs for
 * readers that take a path are written below one temporary folder, made on the first request and
 * shared for the rest of the process. CheckPlane and CheckBrush compare a record's flags, counts
 * and pixel sizes with one another. ImportThroughTable imports a path, checks each resulting
 * record directly, then sends the same index through the parameter, tip and texture slots before
 * it releases the handle.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace velmo::fuzz {

namespace {

// Removed when the process ends normally; a crashed run leaves it for
// inspection.
struct Scratch {
    std::string path;
    Scratch() {
        // mkdtemp replaces the six X characters in place, so it needs a writable string; path is
        // set only once the folder exists.
        std::string pattern = (std::filesystem::temp_directory_path() / "velmo-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) Fail("cannot make a scratch folder");
        path = pattern;
    }
    ~Scratch() {
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

const std::string& ScratchFolder() {
    static const Scratch scratch;
    return scratch.path;
}

std::string WriteScratch(std::string_view relative, std::span<const uint8_t> bytes) {
    std::filesystem::path path = std::filesystem::path(ScratchFolder()) / relative;
    std::filesystem::create_directories(path.parent_path());
    // Targets reuse the same file names, so trunc is needed to keep the tail of a longer earlier
    // input out of a shorter one.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!file) Fail("cannot write a scratch file");
    return path.string();
}

void CheckPlane(const GrayPlane& plane, int32_t max_side) {
    if (plane.empty()) {
        Require(plane.pixels.empty(), "an empty plane holds pixels");
        return;
    }
    Require(plane.width <= max_side && plane.height <= max_side, "a plane larger than its ceiling");
    Require(plane.pixels.size() == plane.byte_count(), "a plane whose pixels do not match its size");
}

void CheckBrush(const ImportedBrush& brush) {
    const VelmoBrushParams& p = brush.params;
    Require(p.struct_size == sizeof(VelmoBrushParams), "struct_size is not 992");
    Require(p.reserved == -1, "reserved is not -1");
    // The search is bounded by the array, so a name without a terminator is found without reading
    // past its end.
    Require(std::memchr(p.name, 0, sizeof p.name) != nullptr, "name without a NUL");
    Require(std::memchr(p.notes, 0, sizeof p.notes) != nullptr, "notes without a NUL");
    Require(p.size_curve_count <= 16 && p.opacity_curve_count <= 16, "more than 16 curve points");
    // The flag must be exactly 0 or 1: a value of 2 beside a filled plane fails.
    Require(p.has_tip == (brush.tip.empty() ? 0u : 1u), "has_tip disagrees with the tip plane");
    Require(p.has_texture == (brush.texture.empty() ? 0u : 1u), "has_texture disagrees with the texture plane");
    // A PNG tip or pattern may be long and thin: its side is bounded only
    // by the decoder's allocation ceiling.
    CheckPlane(brush.tip, INT32_MAX);
    CheckPlane(brush.texture, INT32_MAX);
}

namespace {

void CopyPlane(int32_t (*size_slot)(VelmoImportHandle, int32_t, int32_t*, int32_t*),
               int32_t (*copy_slot)(VelmoImportHandle, int32_t, const VelmoImageBuffer*), VelmoImportHandle handle,
               int32_t index) {
    // No valid size is negative, so -7 shows whether the slot wrote through its out-pointers.
    int32_t width = -7, height = -7;
    const int32_t status = size_slot(handle, index, &width, &height);
    if (status == VELMO_ERR_NOT_FOUND) {
        Require(width == -7 && height == -7, "a size slot wrote through its out-pointers for an empty plane");
        Require(copy_slot(handle, index, nullptr) == VELMO_ERR_NOT_FOUND, "copy of an empty plane is not 3");
        return;
    }
    Require(status == VELMO_OK && width >= 1 && height >= 1, "a size slot gave an unusable size");
    // Four bytes a pixel; the casts come first so that the product is not computed in 32-bit
    // signed arithmetic.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    VelmoImageBuffer buffer{pixels.data(), width, height, width * 4};
    Require(copy_slot(handle, index, &buffer) == VELMO_OK, "copy into a matching buffer failed");
    // This buffer claims one pixel more per row than the memory holds. The slot must refuse it on
    // its size alone: a copy that trusted the width would end 4 bytes past the vector on the last
    // row.
    VelmoImageBuffer wrong{pixels.data(), width + 1, height, width * 4};
    Require(copy_slot(handle, index, &wrong) == VELMO_ERR_BUFFER, "copy into a wider buffer was not 7");
}

}  // namespace

void ImportThroughTable(const VelmoBrushImportTable& table, const char* path) {
    static VelmoImportResult poison;
    VelmoImportHandle handle = &poison;  // the slot must overwrite it
    const int32_t status = table.import_file(path, &handle);
    if (status != VELMO_OK) {
        Require(status == VELMO_ERR_NOT_FOUND || status == VELMO_ERR_FORMAT, "import gave a status other than 0, 3, 5");
        Require(handle == nullptr, "a failed import left its out-pointer set");
        return;
    }
    Require(handle != nullptr, "a successful import gave no handle");
    const int32_t count = table.brush_count(handle);
    Require(count >= 1, "a successful import holds no brush");
    for (int32_t index = 0; index < count; ++index) {
        CheckBrush(handle->brushes[size_t(index)]);
        VelmoBrushParams params{};
        Require(table.get_params(handle, index, &params) == VELMO_OK, "get_params failed on a valid index");
        CopyPlane(table.tip_size, table.copy_tip, handle, index);
        CopyPlane(table.texture_size, table.copy_texture, handle, index);
    }
    // Valid indices end at count - 1, so count is the first one that must be refused: index 3 when
    // there are three brushes.
    Require(table.get_params(handle, count, nullptr) == VELMO_ERR_INVALID_ARG, "index past the count accepted");
    table.release(handle);
}

}  // namespace velmo::fuzz
