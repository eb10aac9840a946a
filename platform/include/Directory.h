// An open directory, read entry by entry in the order the file system yields them.
#pragma once

#include <memory>

#include "Entry.h"
#include "Node.h"

class BDirectory : public BNode {
public:
    BDirectory();
    explicit BDirectory(const char* path);
    explicit BDirectory(const entry_ref* ref);
    explicit BDirectory(const BEntry* entry);
    ~BDirectory() override;

    // InitCheck() gives B_OK once the directory is open.
    status_t SetTo(const char* path);
    status_t SetTo(const entry_ref* ref);
    status_t SetTo(const BEntry* entry);

    // Yields the next entry but "." and "..", named by its own name; traverse false keeps a
    // link as itself. B_ENTRY_NOT_FOUND after the last one; any other failure ends the reading.
    status_t GetNextEntry(BEntry* entry, bool traverse = false);
    status_t Rewind();
    int32 CountEntries();
    // The absolute path it was opened at.
    const char* PathName() const;

private:
    struct Reader;
    std::unique_ptr<Reader> fReader;
};
