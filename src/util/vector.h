// Growable array. Capacity starts at 16 and doubles, so long lists grow in amortised
// constant time. Elements are default-constructed when the array is allocated and copied
// by assignment; pop_back and erase leave the vacated slot's value in place until the
// slot is reused or the vector is cleared.
#pragma once

#include "util/dwf_error.h"
#include "util/dwf_result.h"

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace DWFUtil {

template <class T>
class Vector {
public:
    Vector() = default;
    Vector(const Vector& other) { CopyFrom(other); }
    Vector(Vector&& other) noexcept { Swap(other); }
    ~Vector() = default;

    Vector& operator=(const Vector& other) {
        if (this != &other) {
            Vector copy(other);
            Swap(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept {
        if (this != &other) {
            clear();
            Swap(other);
        }
        return *this;
    }

    void push_back(const T& value) {
        if (capacity_ <= count_) {
            T keep(value);  // value may live inside this vector
            Grow();
            items_[count_] = std::move(keep);
        } else {
            items_[count_] = value;
        }
        ++count_;
    }
    void push_back(T&& value) {
        if (capacity_ <= count_) {
            T keep(std::move(value));  // value may live inside this vector
            Grow();
            items_[count_] = std::move(keep);
        } else {
            items_[count_] = std::move(value);
        }
        ++count_;
    }

    void pop_back() {
        if (count_ != 0) --count_;
    }

    // Removes the element at the given address, moving the later ones down; an address
    // that is not one of the elements changes nothing.
    void erase(T* const& position) {
        for (uint32_t i = 0; i < count_; ++i) {
            if (&items_[i] != position) continue;
            for (uint32_t j = i + 1; j < count_; ++j) items_[j - 1] = items_[j];
            --count_;
            return;
        }
    }

    void clear() {
        items_.reset();
        count_ = 0;
        capacity_ = 0;
    }

    T& back() { return items_[count_ - 1]; }
    const T& back() const { return items_[count_ - 1]; }
    T& operator[](uint32_t index) { return items_[index]; }
    const T& operator[](uint32_t index) const { return items_[index]; }

    T* begin() { return items_.get(); }
    T* end() { return items_.get() + count_; }
    const T* begin() const { return items_.get(); }
    const T* end() const { return items_.get() + count_; }

    uint32_t size() const { return count_; }
    uint32_t capacity() const { return capacity_; }
    bool empty() const { return count_ == 0; }

private:
    static std::unique_ptr<T[]> Allocate(uint32_t capacity) {
        try {
            return std::unique_ptr<T[]>(new T[capacity]);
        } catch (const std::bad_alloc&) {
            throw DWF::DwfError(DWF::DwfResult::Out_Of_Memory_Error);
        }
    }

    void Grow() {
        if (capacity_ >= 0x80000000u) throw DWF::DwfError(DWF::DwfResult::Out_Of_Memory_Error);
        const uint32_t capacity = capacity_ == 0 ? 16 : capacity_ * 2;
        std::unique_ptr<T[]> items = Allocate(capacity);
        for (uint32_t i = 0; i < count_; ++i) items[i] = std::move(items_[i]);
        items_ = std::move(items);
        capacity_ = capacity;
    }

    void CopyFrom(const Vector& other) {
        if (other.count_ == 0) return;
        const uint32_t capacity = (other.count_ / 16 + 1) * 16;
        std::unique_ptr<T[]> items = Allocate(capacity);
        for (uint32_t i = 0; i < other.count_; ++i) items[i] = other.items_[i];
        items_ = std::move(items);
        capacity_ = capacity;
        count_ = other.count_;
    }

    void Swap(Vector& other) noexcept {
        std::swap(count_, other.count_);
        std::swap(capacity_, other.capacity_);
        std::swap(items_, other.items_);
    }

    uint32_t count_ = 0;
    uint32_t capacity_ = 0;
    std::unique_ptr<T[]> items_;
};

}  // namespace DWFUtil
