// An ordered list of untyped pointers. Not thread-safe; owns no items.
#pragma once

#include "SupportDefs.h"

class BList {
public:
    // blockSize: how many slots the list grows by at a time (at least 1).
    explicit BList(int32 blockSize = 20);
    BList(const BList& other);
    ~BList();
    BList& operator=(const BList& other);

    // Appends; false only when memory ran out.
    bool AddItem(void* item);
    // Inserts before index (0..CountItems()); false for an index outside that range.
    bool AddItem(void* item, int32 index);
    // Removes and returns the item at index, or NULL for an index outside the list.
    void* RemoveItem(int32 index);
    // Removes the first occurrence of item; false when it is not in the list.
    bool RemoveItem(void* item);
    void MakeEmpty();

    // The item at index, or NULL outside the list.
    void* ItemAt(int32 index) const;
    void* FirstItem() const;
    void* LastItem() const;
    int32 IndexOf(void* item) const;
    int32 CountItems() const;
    bool IsEmpty() const;

private:
    bool Reserve(int32 count);

    void** fItems = nullptr;
    int32 fCount = 0;
    int32 fCapacity = 0;
    int32 fBlockSize;
};
