/*
 * Keeps an ordered array of untyped pointers in one realloc'd block. Insertions go through
 * Reserve, which alone changes the block and its capacity, while removals only shift pointers and
 * lower the count. The list owns the block but not the items: neither removal nor destruction
 * deletes them.
 */
#include "List.h"

#include <cstdlib>
#include <cstring>

BList::BList(int32 blockSize) : fBlockSize(blockSize > 0 ? blockSize : 1)
{
}

BList::BList(const BList& other) : fBlockSize(other.fBlockSize)
{
    *this = other;
}

BList::~BList()
{
    free(fItems);
}

// The block size is this list's own growth step, not part of what it holds: it stays.
// cppcheck-suppress operatorEqVarError
BList& BList::operator=(const BList& other)
{
    if (this == &other)
        return *this;
    // With the count cleared first, a failed Reserve leaves an empty list; the old block is kept.
    fCount = 0;
    if (Reserve(other.fCount)) {
        if (other.fCount > 0)
            memcpy(fItems, other.fItems, sizeof(void*) * size_t(other.fCount));
        fCount = other.fCount;
    }
    return *this;
}

bool BList::Reserve(int32 count)
{
    if (count <= fCapacity)
        return true;
    // Grow in whole blocks, but never by less than the list already holds, so that long
    // lists (a directory of 100,000 entries) fill in amortised constant time.
    int32 capacity = fCapacity + fBlockSize;
    // With a block size of 20 the capacity goes 20, 40, 80: at 40, one more block would give 60,
    // so doubling wins.
    if (capacity < fCapacity * 2)
        capacity = fCapacity * 2;
    if (capacity < count)
        capacity = count;
    // A failed realloc leaves the old block valid, so fItems is replaced only after the test.
    void** items = static_cast<void**>(realloc(fItems, sizeof(void*) * size_t(capacity)));
    if (items == nullptr)
        return false;
    fItems = items;
    fCapacity = capacity;
    return true;
}

bool BList::AddItem(void* item)
{
    return AddItem(item, fCount);
}

bool BList::AddItem(void* item, int32 index)
{
    if (index < 0 || index > fCount || !Reserve(fCount + 1))
        return false;
    // Source and target overlap, which memmove allows and memcpy does not. Inserting at 1 in a
    // list of 3 shifts 2 pointers.
    memmove(fItems + index + 1, fItems + index, sizeof(void*) * size_t(fCount - index));
    fItems[index] = item;
    fCount++;
    return true;
}

void* BList::RemoveItem(int32 index)
{
    if (index < 0 || index >= fCount)
        return nullptr;
    void* item = fItems[index];
    memmove(fItems + index, fItems + index + 1, sizeof(void*) * size_t(fCount - index - 1));
    fCount--;
    return item;
}

bool BList::RemoveItem(void* item)
{
    // Only the first match goes; later duplicates stay.
    int32 index = IndexOf(item);
    if (index < 0)
        return false;
    RemoveItem(index);
    return true;
}

void BList::MakeEmpty()
{
    // The block is kept for reuse.
    fCount = 0;
}

void* BList::ItemAt(int32 index) const
{
    return index >= 0 && index < fCount ? fItems[index] : nullptr;
}

void* BList::FirstItem() const
{
    return ItemAt(0);
}

void* BList::LastItem() const
{
    return ItemAt(fCount - 1);
}

int32 BList::IndexOf(void* item) const
{
    for (int32 i = 0; i < fCount; i++) {
        if (fItems[i] == item)
            return i;
    }
    return -1;
}

int32 BList::CountItems() const
{
    return fCount;
}

bool BList::IsEmpty() const
{
    return fCount == 0;
}
