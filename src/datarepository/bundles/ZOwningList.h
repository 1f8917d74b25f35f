#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

// An ordered list that owns its elements. It reads like a list of plain
// pointers (iteration, at, indexOf, first yield T*), so that the code that
// walks it stays as it was, while adding and taking out go through
// std::unique_ptr: whoever takes an element out owns it from then on.
template<class T> class ZOwningList
{
    using Storage = std::vector<std::unique_ptr<T>>;

public:
    // Iterates the elements as T*.
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T*;

        const_iterator() = default;
        explicit const_iterator(typename Storage::const_iterator at)
            : mAt(at)
        { }
        T* operator*() const { return mAt->get(); }
        const_iterator& operator++()
        {
            ++mAt;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++mAt;
            return before;
        }
        bool operator==(const const_iterator& other) const { return mAt == other.mAt; }
        bool operator!=(const const_iterator& other) const { return mAt != other.mAt; }

    private:
        typename Storage::const_iterator mAt;
    };

    const_iterator begin() const { return const_iterator(mItems.cbegin()); }
    const_iterator end() const { return const_iterator(mItems.cend()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    int size() const { return int(mItems.size()); }
    bool isEmpty() const { return mItems.empty(); }
    T* at(int i) const { return mItems[std::size_t(i)].get(); }
    T* first() const { return mItems.front().get(); }
    int indexOf(const T* item) const
    {
        const auto found = std::find_if(mItems.cbegin(), mItems.cend(),
            [item](const std::unique_ptr<T>& each) { return each.get() == item; });
        return found == mItems.cend() ? -1 : int(found - mItems.cbegin());
    }

    void append(std::unique_ptr<T> item) { mItems.push_back(std::move(item)); }
    // The element leaves the list; the caller owns it.
    std::unique_ptr<T> takeAt(int i)
    {
        std::unique_ptr<T> taken = std::move(mItems[std::size_t(i)]);
        mItems.erase(mItems.begin() + i);
        return taken;
    }
    std::unique_ptr<T> takeFirst() { return takeAt(0); }
    std::unique_ptr<T> takeLast() { return takeAt(size() - 1); }
    // Deletes the elements, first to last; the list is empty while they go.
    void clear()
    {
        Storage doomed;
        doomed.swap(mItems);
        for (std::unique_ptr<T>& item : doomed)
            item.reset();
    }

private:
    Storage mItems;
};
