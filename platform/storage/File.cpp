/*
 * Opens regular files with POSIX calls and works on them through the resulting descriptor. Both
 * SetTo forms end in one place, which drops the old descriptor, opens the path without blocking
 * and keeps the new descriptor only once it is known to be a regular file. fStatus records the
 * outcome, and the transfer, seek and size calls hand it back until a SetTo succeeds. System
 * errors leave here as status codes made from errno.
 */
#include "File.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "PathUtil.h"
#include "support/ErrnoStatus.h"

using pellorin::storage::RefPath;
using pellorin::support::StatusFromErrno;

namespace {

int OpenFlags(uint32 openMode)
{
    int flags;
    // The low two bits choose the access mode; a value that is neither of the two named cases
    // opens read-only.
    switch (openMode & 3) {
    case B_WRITE_ONLY:
        flags = O_WRONLY;
        break;
    case B_READ_WRITE:
        flags = O_RDWR;
        break;
    default:
        flags = O_RDONLY;
        break;
    }
    if (openMode & B_CREATE_FILE)
        flags |= O_CREAT;
    if (openMode & B_ERASE_FILE)
        flags |= O_TRUNC;
    if (openMode & B_FAIL_IF_EXISTS)
        flags |= O_EXCL;
    if (openMode & B_OPEN_AT_END)
        flags |= O_APPEND;
    // O_NONBLOCK: opening a FIFO or a device must not wait for a writer or the hardware.
    return flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
}

// Repeats the call while a signal interrupts it, and turns other failures into a status. A short
// count is returned as it is, so whoever needs the full size must loop.
template<typename Call> ssize_t Retry(Call call)
{
    for (;;) {
        ssize_t result = call();
        if (result >= 0)
            return result;
        if (errno != EINTR)
            return StatusFromErrno(errno);
    }
}

// B_OK once fd, opened without blocking, is a regular file that reads block again.
status_t MakeBlockingIfRegular(int fd)
{
    // Asking the descriptor rather than the path examines the very file that was opened, even if
    // the path is replaced meanwhile.
    struct stat st;
    if (fstat(fd, &st) != 0)
        return StatusFromErrno(errno);
    if (S_ISDIR(st.st_mode))
        return B_IS_A_DIRECTORY;
    if (!S_ISREG(st.st_mode))
        return B_BAD_TYPE;   // FIFOs, sockets and devices would block or never end
    // Only O_NONBLOCK is cleared; the flags are read first so that others, such as O_APPEND,
    // survive.
    if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        return StatusFromErrno(errno);
    return B_OK;
}

}   // namespace

BFile::BFile() = default;

BFile::BFile(const char* path, uint32 openMode)
{
    SetTo(path, openMode);
}

BFile::BFile(const entry_ref* ref, uint32 openMode)
{
    SetTo(ref, openMode);
}

BFile::~BFile() = default;

status_t BFile::SetTo(const char* path, uint32 openMode)
{
    // The old file is closed before the arguments are checked, so a failed SetTo never leaves it
    // open.
    Unset();
    if (path == nullptr || path[0] == '\0')
        return fStatus = B_BAD_VALUE;
    int fd = open(path, OpenFlags(openMode), 0644);
    if (fd < 0)
        return fStatus = StatusFromErrno(errno);
    status_t status = MakeBlockingIfRegular(fd);
    if (status != B_OK) {
        // fFD does not hold this descriptor yet, so Unset would not close it.
        close(fd);
        return fStatus = status;
    }
    fFD = fd;
    fMode = openMode;
    return fStatus = B_OK;
}

status_t BFile::SetTo(const entry_ref* ref, uint32 openMode)
{
    if (ref == nullptr || RefPath(*ref) == nullptr) {
        Unset();
        return fStatus = B_BAD_VALUE;
    }
    return SetTo(RefPath(*ref), openMode);
}

bool BFile::IsReadable() const
{
    // The status comes first because Unset leaves fMode at the last mode opened.
    return fStatus == B_OK && (fMode & 3) != B_WRITE_ONLY;
}

bool BFile::IsWritable() const
{
    return fStatus == B_OK && (fMode & 3) != B_READ_ONLY;
}

ssize_t BFile::Read(void* buffer, size_t size)
{
    if (fStatus != B_OK)
        return fStatus;
    return Retry([&] { return read(fFD, buffer, size); });
}

ssize_t BFile::ReadAt(off_t position, void* buffer, size_t size)
{
    if (fStatus != B_OK)
        return fStatus;
    if (position < 0)
        return B_BAD_VALUE;
    // pread takes its own offset and leaves the position used by Read and Seek alone.
    return Retry([&] { return pread(fFD, buffer, size, position); });
}

ssize_t BFile::Write(const void* buffer, size_t size)
{
    if (fStatus != B_OK)
        return fStatus;
    return Retry([&] { return write(fFD, buffer, size); });
}

ssize_t BFile::WriteAt(off_t position, const void* buffer, size_t size)
{
    if (fStatus != B_OK)
        return fStatus;
    if (position < 0)
        return B_BAD_VALUE;
    return Retry([&] { return pwrite(fFD, buffer, size, position); });
}

off_t BFile::Seek(off_t position, uint32 seekMode)
{
    if (fStatus != B_OK)
        return fStatus;
    off_t result = lseek(fFD, position, int(seekMode));
    return result >= 0 ? result : StatusFromErrno(errno);
}

off_t BFile::Position() const
{
    if (fStatus != B_OK)
        return fStatus;
    off_t result = lseek(fFD, 0, SEEK_CUR);
    return result >= 0 ? result : StatusFromErrno(errno);
}

status_t BFile::SetSize(off_t size)
{
    if (fStatus != B_OK)
        return fStatus;
    if (size < 0)
        return B_BAD_VALUE;
    // Growing the file fills it with zeros; the current position stays put either way.
    return ftruncate(fFD, size) == 0 ? B_OK : StatusFromErrno(errno);
}

status_t BFile::GetSize(off_t* size) const
{
    if (size == nullptr)
        return B_BAD_VALUE;
    struct stat st;
    status_t status = GetStat(&st);
    if (status == B_OK)
        *size = st.st_size;
    return status;
}
