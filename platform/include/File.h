// An open regular file. Opening never blocks: FIFOs, sockets and devices (also behind
// a link) are refused at once with InitCheck() != B_OK.
#pragma once

#include "DataIO.h"
#include "Entry.h"
#include "Node.h"
#include "StorageDefs.h"

class BFile : public BNode, public BPositionIO {
public:
    BFile();
    BFile(const char* path, uint32 openMode);
    BFile(const entry_ref* ref, uint32 openMode);
    ~BFile() override;

    // A relative path is taken from the current working directory.
    status_t SetTo(const char* path, uint32 openMode);
    status_t SetTo(const entry_ref* ref, uint32 openMode);

    bool IsReadable() const;
    bool IsWritable() const;

    ssize_t Read(void* buffer, size_t size) override;
    ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
    ssize_t Write(const void* buffer, size_t size) override;
    ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
    off_t Seek(off_t position, uint32 seekMode) override;
    off_t Position() const override;
    status_t SetSize(off_t size) override;
    status_t GetSize(off_t* size) const override;

private:
    uint32 fMode = 0;
};
