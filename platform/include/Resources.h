// The resources an executable carries (its signature, type, version, flags and icons),
// read from the resource section that the build links into the ELF file.
//
// SetTo reads the whole section at once; the file is not touched afterwards, and the
// pointers the object hands out stay valid until it is set again or destroyed. A file that
// is not an ELF file, is damaged, or carries no resources leaves the object empty with a
// failure status; nothing in a hostile file is trusted. Not thread-safe: one thread at a time.
#pragma once

#include <memory>

#include "SupportDefs.h"

class BFile;

class BResources {
public:
    BResources();
    // An open file, read through its ReadAt during SetTo only; the caller keeps it.
    explicit BResources(BFile* file);
    // Opens the file read-only for the time of SetTo.
    explicit BResources(const char* path);
    ~BResources();

    BResources(const BResources&) = delete;
    BResources& operator=(const BResources&) = delete;

    // B_OK with the resources loaded; otherwise B_BAD_TYPE (not a regular file, or not an ELF
    // file in this machine's byte order), B_IS_A_DIRECTORY, B_BAD_DATA (damaged, truncated or
    // out of bounds), B_NAME_NOT_FOUND (an ELF file without resources), B_BAD_VALUE (NULL), or
    // the status of a file that did not open.
    status_t SetTo(BFile* file);
    status_t SetTo(const char* path);
    status_t InitCheck() const;

    int32 CountResources() const;
    // Resources are indexed from 0 in the order the file holds them; false past the end.
    // Any out pointer may be NULL; *name stays owned by this object.
    bool GetResourceInfo(int32 index, type_code* type, int32* id, const char** name, size_t* size) const;
    // The resource's bytes, owned by this object, or NULL when there is none; *size (may be
    // NULL) gets its size in bytes. The first match in file order wins.
    const void* LoadResource(type_code type, int32 id, size_t* size) const;
    const void* LoadResource(type_code type, const char* name, size_t* size) const;

private:
    struct Section;
    std::unique_ptr<Section> fSection;
    status_t fStatus = B_NO_INIT;
};
