#pragma once
// The owning list of record pointers that every built-in table of the
// calculators uses, its iterator, and the converters' form of the list that
// can also copy its records.
//
// A list holds pointers to T in insertion order. When it owns its items
// (the default), deleting, clearing or destroying the list deletes them with
// a plain `delete`, which runs T's destructor: a virtual one where T has it,
// T's own otherwise, so plain records work as well as class hierarchies.
// An owning list never holds one item twice; a list that does not own its
// items may hold the same pointer in several slots, and any list may hold
// null slots (see ReleaseAt).
//
// Indexes are 0-based. Where an operation tests an index "as unsigned", a
// negative index counts as a very large one, so it is out of range (or, for
// Insert and MoveTo, past the end).
#include <algorithm>
#include <memory>
#include <vector>

template <class T> class CommonContainer;
template <class T> class CopyableCommonContainer;

// A position in a CommonContainer. It does not own the container and is not
// told when the container changes: reading operations first normalise the
// position (-1 for an empty container, 0 for a negative position otherwise)
// but leave a position past the end as it is.
template <class T> class CommonIterator {
public:
    CommonIterator(CommonContainer<T>* container, int position) : FPosition(position), FContainer(container) {}
    // Copying an iterator copies its position and its container.
    CommonIterator(const CommonIterator& other) = default;
    virtual ~CommonIterator() = default;

    // Stores the other iterator's current item into the slot at this
    // iterator's position (the old pointer there is replaced, not deleted);
    // this iterator keeps its position and container. The other iterator,
    // which may be const, is read as Current reads it but keeps its position.
    virtual CommonIterator& operator=(const CommonIterator& other)
    {
        if (&other != this) {
            Normalize();
            Store(other.At(other.NormalizedPosition()));
        }
        return *this;
    }
    // Stores the pointer into the slot at the position (the old pointer there
    // is replaced, not deleted).
    virtual CommonIterator& operator=(T* item)
    {
        Normalize();
        Store(item);
        return *this;
    }
    // The item at the position; null for an empty container and for a
    // position that lies past the end.
    virtual T* Current()
    {
        Normalize();
        return At(FPosition);
    }
    virtual T* operator*()
    {
        Normalize();
        return At(FPosition);
    }
    // Steps to the next slot; false when already at the last one (or beyond).
    virtual bool Next()
    {
        Normalize();
        if (FPosition < FContainer->LastIndex()) {
            ++FPosition;
            return true;
        }
        return false;
    }
    // Steps back; false at the first slot. The position is not normalised.
    virtual bool Prev()
    {
        if (FPosition >= 1) {
            --FPosition;
            return true;
        }
        return false;
    }
    // Comparisons look at the two positions only, not at the containers.
    virtual bool operator==(const CommonIterator& other) const { return FPosition == other.FPosition; }
    virtual bool operator!=(const CommonIterator& other) const { return FPosition != other.FPosition; }
    virtual bool operator>(const CommonIterator& other) const { return FPosition > other.FPosition; }
    virtual bool operator<(const CommonIterator& other) const { return FPosition < other.FPosition; }
    virtual bool operator>=(const CommonIterator& other) const { return FPosition >= other.FPosition; }
    virtual bool operator<=(const CommonIterator& other) const { return FPosition <= other.FPosition; }
    virtual bool IsFirst() const { return FPosition == 0; }
    virtual bool IsLast() const { return FPosition == FContainer->LastIndex(); }
    virtual int Index() const { return FPosition; }

private:
    int NormalizedPosition() const
    {
        if (FContainer->Count() == 0)
            return -1;
        return FPosition < 0 ? 0 : FPosition;
    }
    void Normalize() { FPosition = NormalizedPosition(); }
    bool InRange(int position) const { return position >= 0 && position < FContainer->Count(); }
    T* At(int position) const { return InRange(position) ? FContainer->FItems[std::size_t(position)] : nullptr; }
    // A position outside the container (an empty one, or past its end after
    // it shrank) has no slot to write: the store is dropped.
    void Store(T* item)
    {
        if (InRange(FPosition))
            FContainer->FItems[std::size_t(FPosition)] = item;
    }

    int FPosition;
    CommonContainer<T>* FContainer;
};

template <class T> class CommonContainer {
public:
    // An empty, owning list.
    CommonContainer() = default;
    // Copying would share owned items between two lists.
    CommonContainer(const CommonContainer&) = delete;
    CommonContainer& operator=(const CommonContainer&) = delete;

    // Deletes the items it owns.
    virtual ~CommonContainer() { CommonContainer::Clear(); }

    // The index of the first slot holding the pointer; -1 when absent.
    virtual int IndexOf(const T* item) const
    {
        const auto found = std::find(FItems.begin(), FItems.end(), item);
        return found == FItems.end() ? -1 : int(found - FItems.begin());
    }
    virtual int Find(const T* item) const { return IndexOf(item); }
    // Takes the item out and puts it back at the index (an index past the
    // end, or a negative one, means the last slot); the items in between
    // shift by one. False when the item is absent.
    virtual bool MoveTo(const T* item, int index)
    {
        const int from = IndexOf(item);
        if (from < 0)
            return false;
        const int to = IsIndex(index) ? index : LastIndex();
        const auto begin = FItems.begin();
        if (to < from)
            std::rotate(begin + to, begin + from, begin + from + 1);
        else if (to > from)
            std::rotate(begin + from, begin + from + 1, begin + to + 1);
        return true;
    }
    virtual CommonIterator<T> First() { return CommonIterator<T>(this, 0); }
    virtual CommonIterator<T> Last() { return CommonIterator<T>(this, LastIndex()); }
    // The number of slots, null slots included.
    virtual int Count() const { return int(FItems.size()); }
    virtual int LastIndex() const { return Count() - 1; }
    virtual void SetOwnsItems(bool owns) { FOwnsItems = owns; }
    virtual bool OwnsItems() const { return FOwnsItems; }
    // Appends the pointer (null allowed); the result is its index.
    virtual int Add(T* item)
    {
        FItems.push_back(item);
        return LastIndex();
    }
    // Inserts the pointer before the slot at the index, or appends it when
    // the index is not a slot's.
    virtual void Insert(T* item, int index)
    {
        if (IsIndex(index))
            FItems.insert(FItems.begin() + index, item);
        else
            FItems.push_back(item);
    }
    // Removes the first slot holding the pointer and, when the list owns its
    // items, deletes the item. False when absent.
    virtual bool Delete(T* item) { return Delete(IndexOf(item)); }
    virtual bool Delete(int index)
    {
        if (!IsIndex(index))
            return false;
        T* item = Take(index);
        if (FOwnsItems)
            delete item;
        return true;
    }
    // Remove and ReleaseAt never delete the item: the caller keeps it.
    virtual bool Remove(T* item) { return Remove(IndexOf(item)); }
    virtual bool Remove(int index)
    {
        if (!IsIndex(index))
            return false;
        Take(index);
        return true;
    }
    // Empties the slot (it stays, holding null).
    virtual bool ReleaseAt(int index)
    {
        if (!IsIndex(index))
            return false;
        FItems[std::size_t(index)] = nullptr;
        return true;
    }
    // Moves the item to just before the other one.
    virtual bool Move(T* item, T* before)
    {
        const int from = IndexOf(item);
        const int to = IndexOf(before);
        if (from < 0 || to < 0)
            return false;
        return Move(from, to);
    }
    virtual bool Move(T* item, int toIndex)
    {
        const int from = IndexOf(item);
        if (from < 0)
            return false;
        return Move(from, toIndex);
    }
    // Moves the item at fromIndex to just before the item at toIndex: towards
    // the end it lands at toIndex - 1, towards the front at toIndex. Both
    // indexes must be slots holding items, and different.
    virtual bool Move(int fromIndex, int toIndex)
    {
        if (fromIndex == toIndex)
            return false;
        if (fromIndex < 0 || fromIndex > LastIndex() || toIndex < 0 || toIndex > LastIndex())
            return false;
        T* item = FItems[std::size_t(fromIndex)];
        if (!item || !FItems[std::size_t(toIndex)])
            return false;
        Insert(item, toIndex);
        Remove(fromIndex < toIndex ? fromIndex : fromIndex + 1);
        return true;
    }
    // Exchanges the slots of the two items.
    virtual bool Swap(T* a, T* b)
    {
        const int i = IndexOf(a);
        const int j = IndexOf(b);
        if (i < 0 || j < 0)
            return false;
        std::swap(FItems[std::size_t(i)], FItems[std::size_t(j)]);
        return true;
    }
    // Appends every pointer of the other list in its order: the items are
    // shared, so at most one of the two lists may own them. The result is
    // the other list's count. Added to itself, a list appends its pointers
    // once more, unless it owns them: then it would delete each twice, so it
    // adds nothing and the result is 0.
    virtual int AddAll(const CommonContainer& other)
    {
        if (&other == this && FOwnsItems)
            return 0;
        const int count = other.Count();
        FItems.reserve(FItems.size() + std::size_t(count));
        for (int i = 0; i < count; ++i)
            Add(other.FItems[std::size_t(i)]);
        return count;
    }
    // Deletes every item when owning, from the first slot on, then empties
    // the list (its allocated room stays).
    virtual void Clear()
    {
        if (FOwnsItems)
            for (T* item : FItems)
                delete item;
        FItems.clear();
    }

protected:
    std::vector<T*> FItems;
    bool FOwnsItems = true;

private:
    friend class CommonIterator<T>;
    friend class CopyableCommonContainer<T>;

    // True when the index, taken as unsigned, names a slot.
    bool IsIndex(int index) const { return unsigned(index) < unsigned(Count()); }
    T* Take(int index)
    {
        T* item = FItems[std::size_t(index)];
        FItems.erase(FItems.begin() + index);
        return item;
    }
};

// The converters' list: a CommonContainer that can also become a copy of
// another list, record by record (T's copy constructor).
template <class T> class CopyableCommonContainer : public CommonContainer<T> {
public:
    CopyableCommonContainer() = default;
    CopyableCommonContainer(const CopyableCommonContainer&) = delete;

    // Becomes a copy of the other list: takes over its owning flag first,
    // then clears itself (deleting the current items when the flag just
    // taken says so) and appends copies of the other's items. Assigning a
    // list to itself changes nothing.
    virtual CopyableCommonContainer& operator=(const CommonContainer<T>& other)
    {
        if (&other != this) {
            this->SetOwnsItems(other.OwnsItems());
            this->Clear();
            AppendCopies(other);
        }
        return *this;
    }
    CopyableCommonContainer& operator=(const CopyableCommonContainer& other)
    {
        return operator=(static_cast<const CommonContainer<T>&>(other));
    }
    virtual void Assign(const CommonContainer<T>& other) { operator=(other); }
    // Appends a new copy of each item of the other list, in its order; a
    // null slot is appended as a null slot. Copying a list into itself
    // copies the items it held when the call began.
    virtual void AppendCopies(const CommonContainer<T>& other)
    {
        const int count = other.Count();
        for (int i = 0; i < count; ++i) {
            const T* item = other.FItems[std::size_t(i)];
            std::unique_ptr<T> copy(item ? new T(*item) : nullptr);
            this->Add(copy.get());
            copy.release();
        }
    }
};
