#include <cstring>
#include <string>
#include <sys/stat.h>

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
    name = leaf != nullptr ? fName.data() : nullptr;
}

const char* entry_ref_path(const entry_ref& ref)
{
    return ref.fPath.empty() ? nullptr : ref.fPath.c_str();
}

status_t entry_ref_set_path(entry_ref* ref, const char* absolutePath)
{
    if (ref == nullptr || absolutePath == nullptr || absolutePath[0] != '/')
        return B_BAD_VALUE;
    // Drop trailing slashes so that the leaf is the last real component.
    std::string path = absolutePath;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    const std::string parent = path.substr(0, slash == 0 ? 1 : slash);
    struct stat st;
    if (stat(parent.c_str(), &st) == 0) {
        ref->device = st.st_dev;
        ref->directory = st.st_ino;
    } else {
        ref->device = -1;
        ref->directory = 0;
    }
    ref->SetName(path.size() > 1 ? path.c_str() + slash + 1 : path.c_str());
    ref->fPath = std::move(path);
    return B_OK;
}
