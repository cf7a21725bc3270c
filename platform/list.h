#pragma once

#include "errors.h"
#include "object.h"

#include <vector>

// A list of object references made with a fixed upper bound and every entry
// empty; entries are read and stored by index, 0 to the upper bound.
template <class T>
class RefList {
public:
    explicit RefList(int upperBound) : entries_(static_cast<size_t>(upperBound + 1)) {}

    int UpperBound() const { return static_cast<int>(entries_.size()) - 1; }

    const Ref<T>& operator[](std::int64_t index) const { return entries_[Checked(index)]; }
    void Store(std::int64_t index, Ref<T> value) { entries_[Checked(index)] = std::move(value); }

private:
    size_t Checked(std::int64_t index) const
    {
        if (index < 0 || index > UpperBound())
            throw OutOfBoundsException("list index " + std::to_string(index));
        return static_cast<size_t>(index);
    }

    std::vector<Ref<T>> entries_;
};
