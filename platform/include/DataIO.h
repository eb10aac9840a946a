// Byte streams: BDataIO reads and writes in sequence, BPositionIO also at any offset.
#pragma once

#include <sys/types.h>

#include "SupportDefs.h"

class BDataIO {
public:
    virtual ~BDataIO();
    // Returns the number of bytes moved (0 at end of stream) or a negative status.
    virtual ssize_t Read(void* buffer, size_t size) = 0;
    virtual ssize_t Write(const void* buffer, size_t size) = 0;
};

class BPositionIO : public BDataIO {
public:
    // Read and Write go through ReadAt/WriteAt at Position() and advance it.
    ssize_t Read(void* buffer, size_t size) override;
    ssize_t Write(const void* buffer, size_t size) override;

    virtual ssize_t ReadAt(off_t position, void* buffer, size_t size) = 0;
    virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size) = 0;
    // seekMode is SEEK_SET, SEEK_CUR or SEEK_END; returns the new position or a negative status.
    virtual off_t Seek(off_t position, uint32 seekMode) = 0;
    virtual off_t Position() const = 0;
    virtual status_t SetSize(off_t size);
    virtual status_t GetSize(off_t* size) const;
};

// A stream over a caller's buffer, which it never frees. Writes fail on a const buffer.
class BMemoryIO : public BPositionIO {
public:
    BMemoryIO(void* data, size_t length);
    BMemoryIO(const void* data, size_t length);
    ~BMemoryIO() override;

    ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
    ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
    off_t Seek(off_t position, uint32 seekMode) override;
    off_t Position() const override;
    status_t SetSize(off_t size) override;

private:
    char* fData;
    bool fReadOnly;
    size_t fLength;
    size_t fBufferSize;
    off_t fPosition = 0;
};

// A growable stream in memory that owns its buffer.
class BMallocIO : public BPositionIO {
public:
    BMallocIO();
    ~BMallocIO() override;

    ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
    ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
    off_t Seek(off_t position, uint32 seekMode) override;
    off_t Position() const override;
    status_t SetSize(off_t size) override;

    const void* Buffer() const;
    size_t BufferLength() const;

private:
    char* fData = nullptr;
    size_t fLength = 0;
    size_t fAllocated = 0;
    off_t fPosition = 0;
};
