// An absolute path in the file system.
#pragma once

#include <string>

#include "SupportDefs.h"

class BEntry;
struct entry_ref;

class BPath {
public:
    BPath();
    // A relative path is taken from the current working directory; leaf is appended.
    // normalize resolves ".", ".." and links.
    explicit BPath(const char* path, const char* leaf = nullptr, bool normalize = false);
    explicit BPath(const BEntry* entry);
    explicit BPath(const entry_ref* ref);
    BPath(const BPath& other);
    BPath& operator=(const BPath& other);
    ~BPath();

    status_t SetTo(const char* path, const char* leaf = nullptr, bool normalize = false);
    status_t SetTo(const BEntry* entry);
    status_t SetTo(const entry_ref* ref);
    void Unset();
    status_t InitCheck() const;
    status_t Append(const char* path, bool normalize = false);

    // The path, or NULL when none is set. Owned by the object.
    const char* Path() const;
    // The last component, or NULL when none is set.
    const char* Leaf() const;
    status_t GetParent(BPath* path) const;

    bool operator==(const BPath& other) const;
    bool operator==(const char* path) const;

private:
    std::string fPath;   // empty when none is set
    status_t fStatus = B_NO_INIT;
};
