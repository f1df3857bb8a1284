#include "frame/CommonContainerU.h"

#include <utility>

namespace {
constexpr int kGrowth = 100;
}

TCommonContainer::TCommonContainer() : FRecords(kGrowth, nullptr), FTop(-1), FSize(kGrowth), FOwns(true) {}

TCommonContainer::~TCommonContainer() { TCommonContainer::Clear(); }

TObject* TCommonContainer::getPointer(int index) const
{
    if (index < 0 || index > FTop)
        return nullptr;
    return FRecords[std::size_t(index)];
}

int TCommonContainer::getIndex(const TObject* ptr) const
{
    for (int i = 0; i <= FTop; ++i)
        if (FRecords[std::size_t(i)] == ptr)
            return i;
    return -1;
}

TObject* TCommonContainer::getFirst() const { return getPointer(0); }

TObject* TCommonContainer::getLast() const { return getPointer(FTop); }

int TCommonContainer::getCount() const { return FTop + 1; }

int TCommonContainer::getZeroCount() const { return FTop; }

bool TCommonContainer::Remove(TObject* ptr, bool free)
{
    const int index = getIndex(ptr);
    if (index < 0)
        return false;
    TObject* item = FRecords[std::size_t(index)];
    // Close the gap; the slot that held the last item is no item any more.
    for (int i = index; i < FTop; ++i)
        FRecords[std::size_t(i)] = FRecords[std::size_t(i) + 1];
    --FTop;
    if (free)
        delete item;
    return true;
}

void TCommonContainer::Grow()
{
    if (FSize == FTop + 1) {
        FSize += kGrowth;
        FRecords.resize(std::size_t(FSize), nullptr);
    }
}

void TCommonContainer::Add(TObject* APtr)
{
    Grow();
    FRecords[std::size_t(FTop) + 1] = APtr;
    ++FTop;
}

void TCommonContainer::Insert(TObject* APtr, int AIndex)
{
    if (unsigned(AIndex) >= unsigned(getCount())) {
        Add(APtr);
        return;
    }
    Grow();
    for (int i = FTop + 1; i > AIndex; --i)
        FRecords[std::size_t(i)] = FRecords[std::size_t(i) - 1];
    FRecords[std::size_t(AIndex)] = APtr;
    ++FTop;
}

bool TCommonContainer::Delete(TObject* APtr) { return Remove(APtr, FOwns); }

bool TCommonContainer::Delete(int AIndex)
{
    // A negative index names no item either (it must not reach a nil item
    // through getPointer's nil result).
    if (AIndex < 0 || AIndex >= getCount())
        return false;
    return Delete(getPointer(AIndex));
}

bool TCommonContainer::RemovePointer(TObject* APtr) { return Remove(APtr, false); }

void TCommonContainer::Swap(int AIndex1, int AIndex2)
{
    if (AIndex1 < 0 || AIndex1 > FTop || AIndex2 < 0 || AIndex2 > FTop)
        return;
    std::swap(FRecords[std::size_t(AIndex1)], FRecords[std::size_t(AIndex2)]);
}

void TCommonContainer::Swap(TObject* APtr1, TObject* APtr2) { Swap(getIndex(APtr1), getIndex(APtr2)); }

void TCommonContainer::Clear()
{
    if (FOwns)
        for (int i = 0; i <= FTop; ++i)
            delete FRecords[std::size_t(i)];
    ReleaseRecords();
}

void TCommonContainer::ClearPointers() { ReleaseRecords(); }

void TCommonContainer::ReleaseRecords()
{
    std::vector<TObject*>().swap(FRecords);
    FSize = 0;
    FTop = -1;
}

void StreamedContainer::LoadFromStream(QIODevice*) { throw EAbstractError(); }

void StreamedContainer::SaveToStream(QIODevice*) { throw EAbstractError(); }
