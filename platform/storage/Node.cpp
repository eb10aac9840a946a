/*
 * Owns a file descriptor and its status: GetStat queries the open descriptor, while Unset closes
 * it and returns the object to B_NO_INIT.
 */
#include "Node.h"

#include <cerrno>
#include <unistd.h>

#include "support/ErrnoStatus.h"

using pellorin::support::StatusFromErrno;

BNode::BNode() = default;

BNode::~BNode()
{
    Unset();
}

status_t BNode::InitCheck() const
{
    return fStatus;
}

status_t BNode::GetStat(struct stat* st) const
{
    if (st == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK)
        return fStatus;
    return fstat(fFD, st) == 0 ? B_OK : StatusFromErrno(errno);
}

void BNode::Unset()
{
    if (fFD >= 0)
        close(fFD);
    // Forgetting the number keeps a second Unset from closing it again.
    fFD = -1;
    fStatus = B_NO_INIT;
}
