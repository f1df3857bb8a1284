#pragma once
// The shared framework's owning list of objects of the root class, and its
// abstract descendant that reads and writes itself through a stream.
#include "platform/SysUtils.h"

#include <vector>

class QIODevice;

// An owning list of objects. The items are the slots 0 to FTop of
// FRecords, whose length is the allocated room FSize; the room grows by
// 100 slots at a time. When the list owns its items (the default),
// deleting, clearing or destroying it frees them.
class TCommonContainer : public TObject {
public:
    // An empty, owning list with room for 100 items.
    TCommonContainer();
    // Frees the items it owns.
    ~TCommonContainer() override;
    TCommonContainer(const TCommonContainer&) = delete;
    TCommonContainer& operator=(const TCommonContainer&) = delete;

    // The item at the index; nullptr when the index names no item.
    virtual TObject* getPointer(int index) const;
    // The index of the first item equal to ptr; -1 when absent.
    virtual int getIndex(const TObject* ptr) const;
    // Appends the object, growing the room when it is full.
    virtual void Add(TObject* APtr);
    // Inserts the object before the item at AIndex; appends it when AIndex
    // names no item (a negative index included).
    virtual void Insert(TObject* APtr, int AIndex);
    // Takes the first slot holding the object out of the list and, when the
    // list owns its items, frees it. False when absent.
    virtual bool Delete(TObject* APtr);
    // The same for the object at AIndex: the first slot holding that object
    // goes. False when AIndex names no item.
    virtual bool Delete(int AIndex);
    // Takes the object out of the list without freeing it.
    virtual bool RemovePointer(TObject* APtr);
    // Exchanges two items; nothing happens unless both indexes name items.
    virtual void Swap(int AIndex1, int AIndex2);
    virtual void Swap(TObject* APtr1, TObject* APtr2);
    // Frees every item when owning, from the first on, then gives back all
    // the room: the next Add allocates 100 slots again.
    virtual void Clear();
    // Empties the list and gives back the room without freeing any item.
    virtual void ClearPointers();

    int Index(const TObject* ptr) const { return getIndex(ptr); }
    TObject* Pointer(int index) const { return getPointer(index); }
    bool Owns() const { return FOwns; }
    void SetOwns(bool owns) { FOwns = owns; }
    int Count() const { return getCount(); }
    int ZeroCount() const { return getZeroCount(); }
    TObject* First() const { return getFirst(); }
    TObject* Last() const { return getLast(); }

protected:
    virtual TObject* getFirst() const;
    virtual TObject* getLast() const;
    virtual int getCount() const;
    // The count less one: the index of the last item.
    virtual int getZeroCount() const;
    // Takes the first slot holding ptr out, freeing the object when `free`
    // is set; the later items move down one slot. False when absent.
    virtual bool Remove(TObject* ptr, bool free);

    std::vector<TObject*> FRecords;
    int FTop;
    int FSize;
    bool FOwns;

private:
    void ReleaseRecords();
    void Grow();
};

// A list that loads and saves its items through a stream. Its descendants
// give the format; the two operations here raise the abstract-method error.
class StreamedContainer : public TCommonContainer {
public:
    virtual void LoadFromStream(QIODevice* stream);
    virtual void SaveToStream(QIODevice* stream);
};
