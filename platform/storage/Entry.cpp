/*
 * Keeps an entry as an absolute path whose parent is free of links; the leaf itself may be a link
 * or may not exist. The SetTo overloads reduce their arguments to such a path through Resolve,
 * which follows a leaf link only on request. The path is stored only on success, and the getters
 * check fStatus before they use it. Nothing is held open, so each query asks the file system
 * afresh.
 */
#include "Entry.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>

#include "Directory.h"
#include "Path.h"
#include "PathUtil.h"
#include "support/ErrnoStatus.h"

using namespace pellorin::storage;
using pellorin::support::StatusFromErrno;

namespace {

constexpr int kLinkLimit = 32;

// The longest leaf accepted has B_FILE_NAME_LENGTH - 1 bytes, which leaves GetName room for the
// terminating null.
bool LeafTooLong(const std::string& path)
{
    return LeafOf(path).size() >= B_FILE_NAME_LENGTH;
}

// Turns an absolute, clean path into the entry it names: with traverse, links are followed
// to their final target (which need not exist); without, the leaf stands for itself.
// parentResolved: the parent is known to be free of links and dots already.
status_t Resolve(std::string path, bool parentResolved, bool traverse, std::string* entry)
{
    if (LeafTooLong(path))
        return B_NAME_TOO_LONG;
    if (!parentResolved) {
        status_t status = NormalizeEntry(path, &path);
        if (status != B_OK)
            return status;
    }
    // One link is followed per round, and not one without traverse. A chain of 32 links resolves;
    // a 33rd, or a cycle, gives B_LINK_LIMIT.
    for (int links = 0; traverse; links++) {
        struct stat st;
        // A path that lstat cannot find ends the loop as a success: this is how a link to a
        // missing target yields an entry.
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        if (links == kLinkLimit)
            return B_LINK_LIMIT;
        char target[PATH_MAX];
        ssize_t length = readlink(path.c_str(), target, sizeof(target));
        if (length < 0)
            return StatusFromErrno(errno);
        // readlink does not terminate the target with a null, so its length must be passed on.
        std::string next(target, size_t(length));
        if (next.empty())
            return B_ENTRY_NOT_FOUND;
        // A relative target counts from the link's own directory: /a/b/link pointing to x/y
        // becomes /a/b/x/y.
        if (next[0] != '/')
            next = ParentOf(path).append("/").append(next);
        next = AbsolutePath(next.c_str());
        if (LeafTooLong(next))
            return B_NAME_TOO_LONG;
        // The target's parent may hold links of its own, so it is normalized in every round, even
        // when parentResolved was true for the first path.
        status_t status = NormalizeEntry(next, &path);
        if (status != B_OK)
            return status;
    }
    *entry = std::move(path);
    return B_OK;
}

// True for a single name that can be appended to a resolved directory as it stands; a slash or a
// dot name would need the path resolved again.
bool IsPlainLeaf(const char* name)
{
    return name[0] != '\0' && strchr(name, '/') == nullptr && strcmp(name, ".") != 0 && strcmp(name, "..") != 0;
}

}   // namespace

BEntry::BEntry() = default;

BEntry::BEntry(const entry_ref* ref, bool traverse)
{
    SetTo(ref, traverse);
}

BEntry::BEntry(const char* path, bool traverse)
{
    SetTo(path, traverse);
}

BEntry::BEntry(const BDirectory* directory, const char* path, bool traverse)
{
    SetTo(directory, path, traverse);
}

BEntry::BEntry(const BEntry& other) = default;
BEntry& BEntry::operator=(const BEntry& other) = default;
BEntry::~BEntry() = default;

status_t BEntry::SetTo(const entry_ref* ref, bool traverse)
{
    if (ref == nullptr || RefPath(*ref) == nullptr) {
        Unset();
        return fStatus = B_BAD_VALUE;
    }
    return SetTo(RefPath(*ref), traverse);
}

status_t BEntry::SetTo(const char* path, bool traverse)
{
    // Clears the old path first, so an entry that fails here keeps no path from before.
    Unset();
    if (path == nullptr || path[0] == '\0')
        return fStatus = B_BAD_VALUE;
    std::string absolute = AbsolutePath(path);
    if (absolute.empty())
        return fStatus = StatusFromErrno(errno);
    std::string entry;
    fStatus = Resolve(absolute, false, traverse, &entry);
    if (fStatus == B_OK)
        fPath = std::move(entry);
    return fStatus;
}

// A null path means the directory itself, and an absolute path ignores the directory, though the
// directory must be valid in both cases.
status_t BEntry::SetTo(const BDirectory* directory, const char* path, bool traverse)
{
    if (directory == nullptr || directory->InitCheck() != B_OK) {
        Unset();
        return fStatus = B_BAD_VALUE;
    }
    std::string base = directory->PathName();
    if (path == nullptr)
        return SetTo(base.c_str(), traverse);
    if (path[0] == '/')
        return SetTo(path, traverse);
    if (!IsPlainLeaf(path))
        return SetTo((base + "/" + path).c_str(), traverse);
    // The common case, once per directory entry: the directory's path is already
    // resolved, so the entry needs no system call unless links are to be followed.
    Unset();
    std::string entry;
    // The root already ends in a slash: "/" and "etc" must give "/etc", not "//etc".
    fStatus = Resolve(base == "/" ? base + path : base + "/" + path, true, traverse, &entry);
    if (fStatus == B_OK)
        fPath = std::move(entry);
    return fStatus;
}

void BEntry::Unset()
{
    fPath.clear();
    fStatus = B_NO_INIT;
}

status_t BEntry::InitCheck() const
{
    return fStatus;
}

// lstat looks at the entry itself, so a link whose target is missing still exists. InitCheck can
// be B_OK for an entry that does not.
bool BEntry::Exists() const
{
    struct stat st;
    return fStatus == B_OK && lstat(fPath.c_str(), &st) == 0;
}

status_t BEntry::GetStat(struct stat* st) const
{
    if (st == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK)
        return fStatus;
    // Describes a link, not its target; for the target, set the entry with traverse.
    return lstat(fPath.c_str(), st) == 0 ? B_OK : StatusFromErrno(errno);
}

// The buffer must hold B_FILE_NAME_LENGTH bytes, terminating null included.
status_t BEntry::GetName(char* buffer) const
{
    if (buffer == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK)
        return fStatus;
    std::string leaf = LeafOf(fPath);
    size_t length = std::min(leaf.size(), size_t(B_FILE_NAME_LENGTH - 1));
    memcpy(buffer, leaf.data(), length);
    buffer[length] = '\0';
    return B_OK;
}

status_t BEntry::GetPath(BPath* path) const
{
    if (path == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK)
        return fStatus;
    return path->SetTo(fPath.c_str());
}

status_t BEntry::GetParent(BEntry* entry) const
{
    if (entry == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK)
        return fStatus;
    if (fPath == "/")
        return B_ENTRY_NOT_FOUND;
    // A copy of its own, so entry may be this very object: SetTo clears fPath before it reads its
    // argument, and a caller can climb to the root with one BEntry.
    std::string parent = ParentOf(fPath);
    return entry->SetTo(parent.c_str(), false);
}

status_t BEntry::GetParent(BDirectory* directory) const
{
    if (directory == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK)
        return fStatus;
    if (fPath == "/")
        return B_ENTRY_NOT_FOUND;
    // Opens the parent, so unlike the BEntry overload this fails when the parent cannot be opened
    // as a directory.
    return directory->SetTo(ParentOf(fPath).c_str());
}

status_t BEntry::GetRef(entry_ref* ref) const
{
    if (ref == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK)
        return fStatus;
    return SetRefPath(ref, fPath.c_str());
}
