/*
 * Opens a directory by path and reads its entries one at a time. Each way of naming the directory
 * ends in SetTo(path), which resolves the path and opens two descriptors, one for the node and one
 * for the stream. GetNextEntry, Rewind and CountEntries share that stream and so its position.
 */
#include "Directory.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "PathUtil.h"
#include "support/ErrnoStatus.h"

using namespace pellorin::storage;
using pellorin::support::StatusFromErrno;

// Reads through its own descriptor, so the node's descriptor (fFD) stays free for GetStat.
struct BDirectory::Reader {
    DIR* dir = nullptr;
    std::string path;   // absolute and resolved
    bool ended = false;

    ~Reader()
    {
        if (dir != nullptr)
            closedir(dir);
    }
};

BDirectory::BDirectory() = default;

BDirectory::BDirectory(const char* path)
{
    SetTo(path);
}

BDirectory::BDirectory(const entry_ref* ref)
{
    SetTo(ref);
}

BDirectory::BDirectory(const BEntry* entry)
{
    SetTo(entry);
}

BDirectory::~BDirectory() = default;

status_t BDirectory::SetTo(const char* path)
{
    // The old stream goes first, so a failed SetTo does not leave the object reading the former
    // directory.
    fReader.reset();
    Unset();
    if (path == nullptr || path[0] == '\0')
        return fStatus = B_BAD_VALUE;
    std::string absolute = AbsolutePath(path);
    if (absolute.empty())
        return fStatus = StatusFromErrno(errno);
    std::string resolved;
    status_t status = RealPath(absolute, &resolved);
    if (status != B_OK)
        return fStatus = status;
    int fd = open(resolved.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return fStatus = StatusFromErrno(errno);
    // fdopendir takes over the descriptor it is given and closedir closes it, so the stream gets a
    // duplicate and fFD stays valid on its own.
    int readFd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    DIR* dir = readFd >= 0 ? fdopendir(readFd) : nullptr;
    if (dir == nullptr) {
        // Taken before the close calls, which may overwrite errno.
        status = StatusFromErrno(errno);
        // A failed fdopendir leaves the descriptor with its caller.
        if (readFd >= 0)
            close(readFd);
        close(fd);
        return fStatus = status;
    }
    fReader = std::make_unique<Reader>();
    fReader->dir = dir;
    fReader->path = resolved;
    fFD = fd;
    return fStatus = B_OK;
}

status_t BDirectory::SetTo(const entry_ref* ref)
{
    if (ref == nullptr || RefPath(*ref) == nullptr) {
        fReader.reset();
        Unset();
        return fStatus = B_BAD_VALUE;
    }
    return SetTo(RefPath(*ref));
}

status_t BDirectory::SetTo(const BEntry* entry)
{
    if (entry == nullptr || entry->InitCheck() != B_OK) {
        fReader.reset();
        Unset();
        return fStatus = B_BAD_VALUE;
    }
    entry_ref ref;
    entry->GetRef(&ref);
    return SetTo(&ref);
}

// Skips the directory's own dot entries. If a name cannot be made into an entry, that error is
// returned but the reading is not ended: the next call goes on with the next name.
status_t BDirectory::GetNextEntry(BEntry* entry, bool traverse)
{
    if (entry == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK || fReader == nullptr)
        return fStatus != B_OK ? fStatus : B_NO_INIT;
    if (fReader->ended)
        return B_ENTRY_NOT_FOUND;
    for (;;) {
        // readdir returns null both at the end and on an error, and leaves errno alone at the end;
        // only a cleared errno tells the two apart.
        errno = 0;
        struct dirent* found = readdir(fReader->dir);
        if (found == nullptr) {
            // An error ends the reading too, so a caller looping until B_ENTRY_NOT_FOUND stops.
            fReader->ended = true;
            return errno != 0 ? StatusFromErrno(errno) : B_ENTRY_NOT_FOUND;
        }
        if (strcmp(found->d_name, ".") == 0 || strcmp(found->d_name, "..") == 0)
            continue;
        return entry->SetTo(this, found->d_name, traverse);
    }
}

status_t BDirectory::Rewind()
{
    if (fStatus != B_OK || fReader == nullptr)
        return fStatus != B_OK ? fStatus : B_NO_INIT;
    rewinddir(fReader->dir);
    fReader->ended = false;
    return B_OK;
}

// Counts from the first entry and rewinds again, so a GetNextEntry loop under way starts over. On
// failure the status code is returned in place of a count.
int32 BDirectory::CountEntries()
{
    if (Rewind() != B_OK)
        return fStatus != B_OK ? fStatus : B_NO_INIT;
    int32 count = 0;
    while (struct dirent* found = readdir(fReader->dir)) {
        if (strcmp(found->d_name, ".") != 0 && strcmp(found->d_name, "..") != 0)
            count++;
    }
    Rewind();
    return count;
}

// The pointer belongs to the reader and is valid until the next SetTo or the destructor.
const char* BDirectory::PathName() const
{
    return fStatus == B_OK && fReader != nullptr ? fReader->path.c_str() : nullptr;
}
