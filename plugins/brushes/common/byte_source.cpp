/*
 * Hands out exact byte ranges from borrowed memory or one open file; Copy goes through View, so
 * both share one bounds check. A file's range is charged to the work allowance before it is read,
 * while held memory is viewed without a charge.
 */
#include "common/byte_source.h"

#include <utility>

#include "common/file_loading.h"

namespace velmo {

ByteSource& ByteSource::operator=(ByteSource&& other) noexcept {
    if (this != &other) {
        Close();
        held_ = other.held_;
        size_ = other.size_;
        work_ = other.work_;
        file_ = std::exchange(other.file_, kNoFile);
        other.held_ = {};
        other.size_ = 0;
    }
    return *this;
}

bool ByteSource::OpenFile(std::string_view utf8_path, WorkAllowance& work) {
    Close();
    held_ = {};
    size_ = 0;
    work_ = &work;
    const FileHandle file = OpenFileForPositionedReads(utf8_path);
    if (file == kNoFile) return false;
    const int64_t size = FileSizeOfHandle(file);
    if (size < 0) {
        CloseFileHandle(file);
        return false;
    }
    // Set only once the size is known, so a failed open leaves an empty source that owns no
    // handle.
    file_ = file;
    size_ = uint64_t(size);
    return true;
}

void ByteSource::Close() { CloseFileHandle(std::exchange(file_, kNoFile)); }

bool ByteSource::View(uint64_t offset, uint64_t count, ByteBuffer& scratch, std::span<const uint8_t>& view) const {
    view = {};
    // Compared by subtraction because offset + count could wrap: with size 100 and offset 90, a
    // count of 20 exceeds the 10 left.
    if (offset > size_ || count > size_ - offset) return false;
    if (!is_file()) {
        view = held_.subspan(size_t(offset), size_t(count));
        return true;
    }
    if (!ChargeImportWork(*work_, count)) return false;
    scratch.resize(size_t(count));  // not zeroed: the read fills it or fails
    if (ReadFileAt(file_, offset, scratch.data(), count) != int64_t(count)) {
        scratch.clear();
        return false;
    }
    view = scratch;
    return true;
}

bool ByteSource::Copy(uint64_t offset, uint64_t count, ByteBuffer& out) const {
    std::span<const uint8_t> view;
    if (!View(offset, count, out, view)) {
        out.clear();
        return false;
    }
    // For a file, View has already read into `out` and the view points at it; a vector must not be
    // assigned from its own elements.
    if (view.data() != out.data()) out.assign(view.begin(), view.end());
    return true;
}

}  // namespace velmo
