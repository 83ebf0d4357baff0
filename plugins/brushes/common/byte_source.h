// Bytes read at offsets, from memory the caller holds or from a file kept
// open for the reads, so that a reader of a large container takes only the
// parts it needs and does not care where they come from.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "common/byte_buffer.h"
#include "common/platform.h"

namespace velmo {

struct WorkAllowance;

class ByteSource {
public:
    ByteSource() = default;
    // Memory the caller keeps alive while the source is used, read in place
    // under `work`, which outlives the source.
    ByteSource(std::span<const uint8_t> held, WorkAllowance& work) : held_(held), size_(held.size()), work_(&work) {}
    ~ByteSource() { Close(); }

    ByteSource(ByteSource&& other) noexcept { *this = std::move(other); }
    ByteSource& operator=(ByteSource&& other) noexcept;
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // Opens the file and takes its size now; false when it does not open, is
    // not a regular file or its size cannot be told.  Whatever the source
    // held before is let go.  Its reads are charged to `work`, which
    // outlives the source.
    bool OpenFile(std::string_view utf8_path, WorkAllowance& work);
    void Close();

    uint64_t size() const { return size_; }
    bool is_file() const { return file_ != kNoFile; }
    FileHandle file() const { return file_; }
    // The allowance its reads and the work on its bytes are charged to.
    WorkAllowance& work() const { return *work_; }

    // The whole of held memory; nullopt for a file.
    std::optional<std::span<const uint8_t>> held() const {
        return is_file() ? std::nullopt : std::optional<std::span<const uint8_t>>(held_);
    }

    // Exactly `count` bytes at `offset`: in place for held memory, read into
    // `scratch` for a file.  False when they run past the size, the work
    // allowance refuses the read, or the file gives fewer bytes (it changed
    // since it was opened); `view` is then empty.  A file's reads are
    // charged to the allowance before they are made; held memory was
    // charged when it was read.
    bool View(uint64_t offset, uint64_t count, ByteBuffer& scratch, std::span<const uint8_t>& view) const;

    // As View, always into `out`: a copy for held memory.
    bool Copy(uint64_t offset, uint64_t count, ByteBuffer& out) const;

private:
    std::span<const uint8_t> held_;
    FileHandle file_ = kNoFile;
    uint64_t size_ = 0;
    WorkAllowance* work_ = nullptr;  // set by both ways of filling the source
};

}  // namespace velmo
