/*
 * A stateless switch that translates the errno number passed in and does not read errno itself, so
 * the caller must save the value before another library call can overwrite it.
 */
#include "ErrnoStatus.h"

#include <cerrno>

namespace pellorin::support {

status_t StatusFromErrno(int error)
{
    switch (error) {
    case 0:
        return B_OK;
    case ENOENT:
        return B_ENTRY_NOT_FOUND;
    case ENOTDIR:
        return B_NOT_A_DIRECTORY;
    case EISDIR:
        return B_IS_A_DIRECTORY;
    // Two errno values can share one code, here and for EMFILE and ENFILE, so a status cannot be
    // turned back into its errno.
    case EACCES:
    case EPERM:
        return B_PERMISSION_DENIED;
    case ENOMEM:
        return B_NO_MEMORY;
    case ENAMETOOLONG:
        return B_NAME_TOO_LONG;
    case ELOOP:
        return B_LINK_LIMIT;
    case EEXIST:
        return B_FILE_EXISTS;
    case ENOTEMPTY:
        return B_DIRECTORY_NOT_EMPTY;
    case ENOSPC:
        return B_DEVICE_FULL;
    case EROFS:
        return B_READ_ONLY_DEVICE;
    case EMFILE:
    case ENFILE:
        return B_NO_MORE_FDS;
    case EINVAL:
        return B_BAD_VALUE;
    // A separate EWOULDBLOCK case would not compile where it has the same value as EAGAIN.
    case EAGAIN:
        return B_WOULD_BLOCK;
    case EINTR:
        return B_INTERRUPTED;
    case EBUSY:
        return B_BUSY;
    case ETIMEDOUT:
        return B_TIMED_OUT;
    case EIO:
        return B_IO_ERROR;
    default:
        return B_ERROR;
    }
}

}   // namespace pellorin::support
