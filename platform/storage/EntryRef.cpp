#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "Entry.h"

namespace {

char* Duplicate(const char* text)
{
    return text != nullptr ? strdup(text) : nullptr;
}

bool SameText(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return strcmp(a, b) == 0;
}

}   // namespace

entry_ref::entry_ref() : device(-1), directory(0), name(nullptr), fPath(nullptr)
{
}

entry_ref::entry_ref(dev_t dev, ino_t dir, const char* leaf)
    : device(dev), directory(dir), name(Duplicate(leaf)), fPath(nullptr)
{
}

entry_ref::entry_ref(const entry_ref& other)
    : device(other.device), directory(other.directory), name(Duplicate(other.name)), fPath(Duplicate(other.fPath))
{
}

entry_ref& entry_ref::operator=(const entry_ref& other)
{
    if (this != &other) {
        char* newName = Duplicate(other.name);
        char* newPath = Duplicate(other.fPath);
        free(name);
        free(fPath);
        name = newName;
        fPath = newPath;
        device = other.device;
        directory = other.directory;
    }
    return *this;
}

entry_ref::~entry_ref()
{
    free(name);
    free(fPath);
}

bool entry_ref::operator==(const entry_ref& other) const
{
    return device == other.device && directory == other.directory && SameText(name, other.name)
        && SameText(fPath, other.fPath);
}

bool entry_ref::operator!=(const entry_ref& other) const
{
    return !(*this == other);
}

status_t entry_ref::set_name(const char* leaf)
{
    char* newName = Duplicate(leaf);
    if (leaf != nullptr && newName == nullptr)
        return B_NO_MEMORY;
    free(name);
    name = newName;
    return B_OK;
}

const char* entry_ref_path(const entry_ref& ref)
{
    return ref.fPath;
}

status_t entry_ref_set_path(entry_ref* ref, const char* absolutePath)
{
    if (ref == nullptr || absolutePath == nullptr || absolutePath[0] != '/')
        return B_BAD_VALUE;
    char* path = strdup(absolutePath);
    if (path == nullptr)
        return B_NO_MEMORY;
    // Drop trailing slashes so that the leaf is the last real component.
    size_t length = strlen(path);
    while (length > 1 && path[length - 1] == '/')
        path[--length] = '\0';
    const char* slash = strrchr(path, '/');
    const char* leaf = slash[1] != '\0' ? slash + 1 : path;
    char* newName = strdup(leaf);
    if (newName == nullptr) {
        free(path);
        return B_NO_MEMORY;
    }
    std::string parent(path, slash == path ? 1 : size_t(slash - path));
    struct stat st;
    if (stat(parent.c_str(), &st) == 0) {
        ref->device = st.st_dev;
        ref->directory = st.st_ino;
    } else {
        ref->device = -1;
        ref->directory = 0;
    }
    free(ref->name);
    free(ref->fPath);
    ref->name = newName;
    ref->fPath = path;
    return B_OK;
}
