// The pixel bytes of a grey plane.  Copies share one block until one of
// them is written, so a tip that many brushes of an import use is held in
// memory once; writing through a copy that shares its block first gives it
// a block of its own.  A block sized by the constructor that takes a count
// is not initialised: planes are written whole after they are sized.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace velmo {

class PlanePixels {
public:
    using value_type = uint8_t;
    using iterator = uint8_t*;
    using const_iterator = const uint8_t*;

    PlanePixels() = default;
    // `count` bytes, not initialised.  Throws std::bad_alloc when refused.
    explicit PlanePixels(size_t count) : block_(NewBlock(count)), size_(count) {}
    PlanePixels(const uint8_t* bytes, size_t count) : PlanePixels(count) {
        if (count != 0) std::memcpy(block_.get(), bytes, count);
    }
    PlanePixels(const std::vector<uint8_t>& bytes) : PlanePixels(bytes.data(), bytes.size()) {}
    PlanePixels(std::initializer_list<uint8_t> bytes) : PlanePixels(bytes.begin(), bytes.size()) {}

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    const uint8_t* data() const { return block_.get(); }
    // Write access: a shared block is copied first.
    uint8_t* data() {
        Unshare();
        return block_.get();
    }

    const uint8_t& operator[](size_t index) const { return block_[index]; }
    uint8_t& operator[](size_t index) { return data()[index]; }
    const uint8_t* begin() const { return data(); }
    const uint8_t* end() const { return data() + size_; }
    uint8_t* begin() { return data(); }
    uint8_t* end() { return data() + size_; }
    const uint8_t& front() const { return block_[0]; }
    const uint8_t& back() const { return block_[size_ - 1]; }

    // Lets go of the block; other copies keep it.
    void clear() {
        block_.reset();
        size_ = 0;
    }

    // Whether another copy holds this block too.
    bool shared() const { return block_ != nullptr && block_.use_count() > 1; }

    // Whether both hold one block (for tests of sharing).
    bool SharesBlockWith(const PlanePixels& other) const { return block_ != nullptr && block_ == other.block_; }

    friend bool operator==(const PlanePixels& a, const PlanePixels& b) {
        return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data(), b.data(), a.size_) == 0);
    }
    friend bool operator==(const PlanePixels& a, const std::vector<uint8_t>& b) {
        return a.size_ == b.size() && std::equal(b.begin(), b.end(), a.data());
    }

private:
    static std::shared_ptr<uint8_t[]> NewBlock(size_t count) {
        return count == 0 ? nullptr : std::make_shared_for_overwrite<uint8_t[]>(count);
    }
    void Unshare() {
        if (block_ == nullptr || block_.use_count() == 1) return;
        std::shared_ptr<uint8_t[]> own = NewBlock(size_);
        std::memcpy(own.get(), block_.get(), size_);
        block_ = std::move(own);
    }

    std::shared_ptr<uint8_t[]> block_;
    size_t size_ = 0;
};

}  // namespace velmo
