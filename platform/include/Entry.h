// entry_ref names a directory entry; BEntry is a handle on one, which need not exist.
#pragma once

#include <string>
#include <sys/types.h>

#include "Statable.h"
#include "StorageDefs.h"
#include "SupportDefs.h"

class BDirectory;
class BPath;

namespace pellorin::storage {
class EntryRefAccess;
}

// A reference to a directory entry: the device and directory it lies in, and its leaf name.
// On this platform it also carries the entry's absolute path, which is what resolves it.
struct entry_ref {
    entry_ref();
    entry_ref(dev_t device, ino_t directory, const char* name);
    entry_ref(const entry_ref& other);
    entry_ref& operator=(const entry_ref& other);
    ~entry_ref();

    bool operator==(const entry_ref& other) const;
    bool operator!=(const entry_ref& other) const;

    status_t set_name(const char* name);

    dev_t device;
    ino_t directory;
    char* name;   // leaf name, NULL when unset; points into the reference's own copy

private:
    // The storage kit reads and sets the path through this.
    friend class pellorin::storage::EntryRefAccess;
    // Sets the text name points at, or NULL for none.
    void SetName(const char* leaf);
    std::string fName;   // what name points at
    std::string fPath;   // absolute path of the entry; empty when unset
};

class BEntry : public BStatable {
public:
    BEntry();
    // traverse false: a symbolic link stands for itself; true: it is resolved to its target.
    explicit BEntry(const entry_ref* ref, bool traverse = false);
    // A relative path is taken from the current working directory at this call.
    explicit BEntry(const char* path, bool traverse = false);
    BEntry(const BDirectory* directory, const char* path, bool traverse = false);
    BEntry(const BEntry& other);
    BEntry& operator=(const BEntry& other);
    ~BEntry() override;

    status_t SetTo(const entry_ref* ref, bool traverse = false);
    status_t SetTo(const char* path, bool traverse = false);
    status_t SetTo(const BDirectory* directory, const char* path, bool traverse = false);
    void Unset();
    // B_OK once the entry names a place in the file system (whether or not it exists).
    status_t InitCheck() const;
    bool Exists() const;

    status_t GetStat(struct stat* st) const override;
    // Copies the leaf name with its NUL into buffer, which must hold B_FILE_NAME_LENGTH bytes.
    status_t GetName(char* buffer) const;
    status_t GetPath(BPath* path) const;
    status_t GetParent(BEntry* entry) const;
    status_t GetParent(BDirectory* directory) const;
    status_t GetRef(entry_ref* ref) const;

private:
    std::string fPath;   // absolute path; empty when unset
    status_t fStatus = B_NO_INIT;
};
