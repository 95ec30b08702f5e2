#pragma once
// append_list.h: a growable array of plain entries whose append is inline.
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

namespace cm {

// What a resume asks for lands in one of these: appending is a capacity check and the stores
// of the entry's fields; growing, rare, is out of line.
template <class T> class AppendList {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    AppendList() = default;
    AppendList(const AppendList&) = delete;
    AppendList& operator=(const AppendList&) = delete;

    template <class... Fields> void emplace_back(Fields... fields) {
        if (size_ == capacity_) [[unlikely]]
            grow();
        data_[size_++] = T{fields...};
    }
    bool has_room() const { return size_ < capacity_; }
    void push_unchecked(const T& entry) { data_[size_++] = entry; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    const T& back() const { return data_[size_ - 1]; }
    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    T* begin() { return data_.get(); }
    T* end() { return data_.get() + size_; }
    void clear() { size_ = 0; }
    // Drops the first `n` entries, keeping the rest in order.
    void drop_front(size_t n) {
        if (n == 0) return;
        std::memmove(data_.get(), data_.get() + n, (size_ - n) * sizeof(T));
        size_ -= n;
    }
    void swap(AppendList& o) noexcept {
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
        std::swap(capacity_, o.capacity_);
    }
    void reserve(size_t n) {
        if (n <= capacity_) return;
        auto bigger = std::make_unique_for_overwrite<T[]>(n);
        if (size_ > 0) std::memcpy(bigger.get(), data_.get(), size_ * sizeof(T));
        data_ = std::move(bigger);
        capacity_ = n;
    }

private:
    [[gnu::noinline]] void grow() { reserve(capacity_ == 0 ? 8 : capacity_ * 2); }
    std::unique_ptr<T[]> data_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

}  // namespace cm
