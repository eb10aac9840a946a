/*
 * Value semantics for a reference whose public name is a raw pointer into its own fName.
 * Constructors and assignment set the name through SetName, so no copy points into another
 * object's buffer.
 */
#include <cstring>
#include <string>

#include "Entry.h"

entry_ref::entry_ref() : device(-1), directory(0), name(nullptr)
{
}

entry_ref::entry_ref(dev_t dev, ino_t dir, const char* leaf) : device(dev), directory(dir), name(nullptr)
{
    SetName(leaf);
}

entry_ref::entry_ref(const entry_ref& other)
    : device(other.device), directory(other.directory), name(nullptr), fPath(other.fPath)
{
    SetName(other.name);
}

entry_ref& entry_ref::operator=(const entry_ref& other)
{
    if (this != &other) {
        SetName(other.name);
        fPath = other.fPath;
        device = other.device;
        directory = other.directory;
    }
    return *this;
}

entry_ref::~entry_ref() = default;

bool entry_ref::operator==(const entry_ref& other) const
{
    // strcmp must not get a null, so an unset name equals only another unset name, not an empty
    // one.
    const bool sameName = name == nullptr || other.name == nullptr ? name == other.name : strcmp(name, other.name) == 0;
    return device == other.device && directory == other.directory && sameName && fPath == other.fPath;
}

bool entry_ref::operator!=(const entry_ref& other) const
{
    return !(*this == other);
}

status_t entry_ref::set_name(const char* leaf)
{
    SetName(leaf);
    return B_OK;
}

void entry_ref::SetName(const char* leaf)
{
    fName = leaf != nullptr ? leaf : "";
    // Taken anew after each assignment, which may move the string's buffer.
    name = leaf != nullptr ? fName.data() : nullptr;
}
