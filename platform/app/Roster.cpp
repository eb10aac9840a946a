#include "Roster.h"

#include <sys/stat.h>

#include "host/Host.h"
#include "storage/PathUtil.h"

BRoster::BRoster() = default;

status_t BRoster::Launch(const entry_ref* ref, const BMessage*, team_id* appTeam) const
{
    if (appTeam != nullptr)
        *appTeam = -1;
    const char* path = ref != nullptr ? pellorin::storage::RefPath(*ref) : nullptr;
    if (path == nullptr)
        return B_BAD_VALUE;
    // lstat: a link stands for itself, so a dangling link is still a document to hand over.
    struct stat st;
    if (lstat(path, &st) != 0)
        return B_ENTRY_NOT_FOUND;
    return pellorin::host::Get().LaunchDocument(path) == B_OK ? B_OK : B_LAUNCH_FAILED;
}
