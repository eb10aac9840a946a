// Something with a POSIX stat record: an entry or an open node.
#pragma once

#include <sys/stat.h>   // IWYU pragma: export

#include "SupportDefs.h"

class BStatable {
public:
    virtual ~BStatable();
    // The object's own stat record (a link's own, not its target's, for an entry made
    // without traversing).
    virtual status_t GetStat(struct stat* st) const = 0;

    bool IsFile() const;
    bool IsDirectory() const;
    bool IsSymLink() const;
};
