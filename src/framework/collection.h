#pragma once
// Owning lists of object pointers: a plain one that keeps insertion order and a sorted one
// that keeps key order. Both grow by a fixed step up to a fixed limit and report a failed
// insert (limit reached, memory short) as false, destroying the item they could not keep.

#include "framework/allocation.h"

#include <cassert>
#include <memory>
#include <type_traits>
#include <utility>

namespace fw {

/// Most items a list holds.
inline constexpr int MaxListItems = 16380;

template <class T>
class OwningList {
public:
    OwningList(int initialRoom, int growthStep) : growthStep_(growthStep > 0 ? growthStep : 0) { Reserve(initialRoom); }
    virtual ~OwningList() = default;
    OwningList(const OwningList&) = delete;
    OwningList& operator=(const OwningList&) = delete;

    int Count() const { return count_; }
    /// Room held before the next growth.
    int Capacity() const { return capacity_; }

    T* At(int index) const {
        assert(index >= 0 && index < count_ && "OwningList::At out of range");
        return Slot(index).get();
    }

    /// Appends item; false (and item destroyed) when the list is full or cannot grow.
    bool Insert(std::unique_ptr<T> item) { return InsertAt(count_, std::move(item)); }

    /// Inserts item before index (Count() appends); false and item destroyed when the index is
    /// outside 0..Count(), the list is full or cannot grow.
    bool InsertAt(int index, std::unique_ptr<T> item) {
        if (!item || index < 0 || index > count_ || !MakeRoom()) {
            return false;
        }
        for (int i = count_; i > index; --i) {
            Slot(i) = std::move(Slot(i - 1));
        }
        Slot(index) = std::move(item);
        ++count_;
        return true;
    }

    /// Takes the item at index out of the list and hands it to the caller.
    std::unique_ptr<T> Detach(int index) {
        assert(index >= 0 && index < count_ && "OwningList::Detach out of range");
        std::unique_ptr<T> item = std::move(Slot(index));
        for (int i = index; i + 1 < count_; ++i) {
            Slot(i) = std::move(Slot(i + 1));
        }
        --count_;
        return item;
    }

    /// Destroys every item; the room stays.
    void Clear() {
        for (int i = 0; i < count_; ++i) {
            Slot(i).reset();
        }
        count_ = 0;
    }

    /// The first item for which test(item) is true, or null.
    template <class Test>
    T* FirstThat(Test&& test) const {
        for (int i = 0; i < count_; ++i) {
            if (test(*Slot(i))) {
                return Slot(i).get();
            }
        }
        return nullptr;
    }

    template <class Action>
    void ForEach(Action&& action) const {
        for (int i = 0; i < count_; ++i) {
            action(*Slot(i));
        }
    }

    /// Index of item in the list, or -1.
    int IndexOf(const T* item) const {
        for (int i = 0; i < count_; ++i) {
            if (Slot(i).get() == item) {
                return i;
            }
        }
        return -1;
    }

private:
    std::unique_ptr<T>& Slot(int index) const { return items_[static_cast<std::size_t>(index)]; }

    bool MakeRoom() {
        if (count_ < capacity_) {
            return true;
        }
        if (capacity_ >= MaxListItems || growthStep_ == 0) {
            return false;
        }
        return Reserve(capacity_ + growthStep_);
    }

    bool Reserve(int room) {
        if (room > MaxListItems) {
            room = MaxListItems;
        }
        if (room <= capacity_) {
            return true;
        }
        auto grown = TryMake<std::unique_ptr<T>[]>(static_cast<std::size_t>(room));
        if (!grown) {
            return false;
        }
        for (int i = 0; i < count_; ++i) {
            grown[static_cast<std::size_t>(i)] = std::move(Slot(i));
        }
        items_ = std::move(grown);
        capacity_ = room;
        return true;
    }

    std::unique_ptr<std::unique_ptr<T>[]> items_;
    int count_ = 0;
    int capacity_ = 0;
    int growthStep_ = 0;
};

enum class Duplicates { Allowed, Refused };

/// The order a sorted list uses when none is given: the item type supplies `Key()` and a
/// static `CompareKeys(a, b)` returning <0, 0 or >0.
template <class T>
struct ItemOrder {
    static decltype(auto) KeyOf(const T& item) { return item.Key(); }
    template <class Key>
    static int Compare(const Key& a, const Key& b) {
        return T::CompareKeys(a, b);
    }
};

/// Items in ascending key order. Order has KeyOf(const T&) and Compare(key, key).
template <class T, class Order = ItemOrder<T>>
class SortedOwningList {
public:
    using Key = std::remove_cvref_t<decltype(std::declval<const Order&>().KeyOf(std::declval<const T&>()))>;

    SortedOwningList(int initialRoom, int growthStep, Duplicates duplicates, Order order = Order())
        : items_(initialRoom, growthStep), duplicates_(duplicates), order_(std::move(order)) {}
    virtual ~SortedOwningList() = default;
    SortedOwningList(const SortedOwningList&) = delete;
    SortedOwningList& operator=(const SortedOwningList&) = delete;

    int Count() const { return items_.Count(); }
    T* At(int index) const { return items_.At(index); }

    /// Inserts item at its place in key order (after equal keys when duplicates are allowed).
    /// False, and item destroyed, for a refused duplicate, a full list or short memory.
    bool Insert(std::unique_ptr<T> item) {
        if (!item) {
            return false;
        }
        int index = 0;
        const bool found = Search(order_.KeyOf(*item), &index);
        if (found) {
            if (duplicates_ == Duplicates::Refused) {
                return false;
            }
            while (index < Count() && order_.Compare(order_.KeyOf(*At(index)), order_.KeyOf(*item)) == 0) {
                ++index;
            }
        }
        return items_.InsertAt(index, std::move(item));
    }

    /// Binary search: true when an item has this key, with *index at the first such item;
    /// otherwise *index is where the key would be inserted.
    bool Search(const Key& key, int* index) const {
        int low = 0;
        int high = Count();
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (order_.Compare(order_.KeyOf(*At(middle)), key) < 0) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        if (index != nullptr) {
            *index = low;
        }
        return low < Count() && order_.Compare(order_.KeyOf(*At(low)), key) == 0;
    }

    /// The first item with this key, or null.
    T* Find(const Key& key) const {
        int index = 0;
        return Search(key, &index) ? At(index) : nullptr;
    }

    template <class Test>
    T* FirstThat(Test&& test) const {
        return items_.FirstThat(std::forward<Test>(test));
    }
    template <class Action>
    void ForEach(Action&& action) const {
        items_.ForEach(std::forward<Action>(action));
    }
    int IndexOf(const T* item) const { return items_.IndexOf(item); }
    std::unique_ptr<T> Detach(int index) { return items_.Detach(index); }
    void Clear() { items_.Clear(); }

private:
    OwningList<T> items_;
    Duplicates duplicates_;
    Order order_;
};

}  // namespace fw
