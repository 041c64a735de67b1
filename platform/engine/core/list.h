/*
 * Wraps a std::vector so that subscripts are checked while iteration, resizing and Items() go
 * straight to the vector. Both subscript operators pass through Checked, which returns a usable
 * position or ends in ThrowIndexError.
 */
#pragma once
// List<T>: a designer-set list. Reading past its end is a contained script error, as the game's failure
// rule asks, instead of undefined behaviour.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/engine/core/script_error.h"

namespace engine {

// Must not return: Checked would otherwise go on to hand out the bad index.
[[noreturn]] void ThrowIndexError(std::ptrdiff_t index, std::size_t size);

template <class T>
class List {
public:
    List() = default;
    List(std::initializer_list<T> items) : items_(items) {}
    explicit List(std::vector<T> items) : items_(std::move(items)) {}

    // The index is signed so that -1 arrives as -1 and can be reported as such, not as a huge
    // unsigned number.
    T& operator[](std::ptrdiff_t i) { return items_[Checked(i)]; }
    const T& operator[](std::ptrdiff_t i) const { return items_[Checked(i)]; }
    std::size_t size() const { return items_.size(); }
    int Length() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    void push_back(T v) { items_.push_back(std::move(v)); }
    void clear() { items_.clear(); }
    void resize(std::size_t n) { items_.resize(n); }
    std::vector<T>& Items() { return items_; }
    const std::vector<T>& Items() const { return items_; }
    bool operator==(const List&) const = default;

private:
    std::size_t Checked(std::ptrdiff_t i) const {
        // The negative test comes before the cast to unsigned. With three items, 0 to 2 pass and 3
        // throws; an empty list rejects every index.
        if (i < 0 || static_cast<std::size_t>(i) >= items_.size()) ThrowIndexError(i, items_.size());
        return static_cast<std::size_t>(i);
    }
    std::vector<T> items_;
};

} // namespace engine
