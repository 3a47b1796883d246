// TrivialVector: a vector of trivially copyable values that grows in place where it can.
#pragma once

#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

#include "shape/Blocks.h"

namespace lightstring {

// The little of std::vector that Region needs, over memory from Blocks: a large block grows by
// moving its pages instead of copying them, so a vector of millions of values grows without
// copying them all over again and without touching its memory twice. Every value is a
// plain copy of bytes, which the static assertion makes sure of. Indices and sizes as
// std::vector's; pointers into it are invalidated as std::vector's iterators are.
template <class T>
class TrivialVector {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  TrivialVector() = default;
  TrivialVector(const TrivialVector& other) { assignFrom(other); }
  TrivialVector(TrivialVector&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)),
        blockBytes_(std::exchange(other.blockBytes_, 0)) {}
  TrivialVector& operator=(const TrivialVector& other) {
    if (this != &other) assignFrom(other);
    return *this;
  }
  TrivialVector& operator=(TrivialVector&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    std::swap(blockBytes_, other.blockBytes_);
    return *this;
  }
  ~TrivialVector() { Blocks::release(data_, blockBytes_); }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T& front() { return data_[0]; }
  const T& front() const { return data_[0]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }

  void clear() { size_ = 0; }

  void push_back(const T& value) { *extend() = value; }

  // Adds a value at the end, left as the memory held it, and gives its place.
  T* extend() {
    if (size_ == capacity_) [[unlikely]]
      grow(size_ + 1);
    return data_ + size_++;
  }

  void pop_back() { --size_; }

  // Makes room for count more values without growing again, growing as push_back would.
  void ensureRoom(std::size_t count) {
    if (count > capacity_ - size_) grow(size_ + count);
  }

  // Makes the values before end the vector's, end at most data() + size() + the room ensured: the
  // ones it adds are left as the memory held them.
  void setEnd(T* end) { size_ = static_cast<std::size_t>(end - data_); }

  // Opens a gap of count values at index at, moving the values from there on up; the gap holds
  // whatever was there.
  void insertGap(std::size_t at, std::size_t count) {
    if (count == 0) return;
    if (size_ + count > capacity_) grow(size_ + count);
    std::memmove(data_ + at + count, data_ + at, (size_ - at) * sizeof(T));
    size_ += count;
  }

  void insert(std::size_t at, const T& value) {
    const T copy = value;  // value may live in the vector
    insertGap(at, 1);
    data_[at] = copy;
  }

  // Removes the values first to last - 1.
  void erase(std::size_t first, std::size_t last) {
    if (first == last) return;
    std::memmove(data_ + first, data_ + last, (size_ - last) * sizeof(T));
    size_ -= last - first;
  }

  void reserve(std::size_t capacity) {
    if (capacity > capacity_) reallocate(capacity);
  }

 private:
  // At least twice the capacity: amortised constant time for every value added. Kept out of the
  // callers, so that push_back stays small enough to be inlined.
  [[gnu::noinline]] void grow(std::size_t needed) {
    std::size_t capacity = capacity_ < 8 ? 8 : capacity_ * 2;
    if (capacity < needed) capacity = needed;
    reallocate(capacity);
  }

  void reallocate(std::size_t capacity) {
    if (capacity > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_alloc();
    std::size_t bytes = capacity * sizeof(T);
    data_ = static_cast<T*>(Blocks::resize(data_, blockBytes_, size_ * sizeof(T), bytes));
    blockBytes_ = bytes;
    capacity_ = bytes / sizeof(T);
  }

  void assignFrom(const TrivialVector& other) {
    size_ = 0;
    reserve(other.size_);
    if (other.size_ != 0) std::memcpy(data_, other.data_, other.size_ * sizeof(T));
    size_ = other.size_;
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t blockBytes_ = 0;  // the size of the block behind data_, at least capacity_ values
};

}  // namespace lightstring
