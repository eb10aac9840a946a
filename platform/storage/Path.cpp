/*
 * Holds an absolute path as text, together with the status of the last attempt to set it. The
 * constructors and Append lead to SetTo, which joins, cleans and, where needed, resolves the text
 * before storing it. An empty fPath means unset, and the accessors answer NULL or B_NO_INIT for
 * it.
 */
#include "Path.h"

#include <cerrno>
#include <string>

#include "Entry.h"
#include "PathUtil.h"
#include "support/ErrnoStatus.h"

using namespace pellorin::storage;
using pellorin::support::StatusFromErrno;

BPath::BPath() = default;

BPath::BPath(const char* path, const char* leaf, bool normalize)
{
    SetTo(path, leaf, normalize);
}

BPath::BPath(const BEntry* entry)
{
    SetTo(entry);
}

BPath::BPath(const entry_ref* ref)
{
    SetTo(ref);
}

BPath::BPath(const BPath& other) = default;
BPath& BPath::operator=(const BPath& other) = default;
BPath::~BPath() = default;

status_t BPath::SetTo(const char* path, const char* leaf, bool normalize)
{
    // path may point into fPath (Append), so build the new text before letting go of it.
    if (path == nullptr || path[0] == '\0' || (leaf != nullptr && leaf[0] == '/')) {
        Unset();
        return fStatus = B_BAD_VALUE;
    }
    std::string full = path;
    if (leaf != nullptr && leaf[0] != '\0') {
        full += '/';
        full += leaf;
    }
    // An empty result means getcwd failed; Unset only clears the text, so errno still tells why.
    std::string absolute = AbsolutePath(full.c_str());
    Unset();
    if (absolute.empty())
        return fStatus = StatusFromErrno(errno);
    // "." and ".." only mean something in the file system, so they are always resolved.
    if (normalize || HasDotComponent(absolute)) {
        std::string resolved;
        status_t status = RealPath(absolute, &resolved);
        // The last component need not exist: only its parent is resolved then. With /a a real
        // directory, "/a/./new" becomes "/a/new".
        if (status == B_ENTRY_NOT_FOUND)
            status = NormalizeEntry(absolute, &resolved);
        if (status != B_OK)
            return fStatus = status;
        absolute = resolved;
    }
    fPath = std::move(absolute);
    return fStatus = B_OK;
}

status_t BPath::SetTo(const BEntry* entry)
{
    if (entry == nullptr) {
        Unset();
        return fStatus = B_BAD_VALUE;
    }
    status_t status = entry->GetPath(this);
    if (status != B_OK) {
        // Unset writes B_NO_INIT, so the real status has to be stored after it.
        Unset();
        fStatus = status;
    }
    return status;
}

status_t BPath::SetTo(const entry_ref* ref)
{
    if (ref == nullptr || RefPath(*ref) == nullptr) {
        Unset();
        return fStatus = B_BAD_VALUE;
    }
    return SetTo(RefPath(*ref));
}

void BPath::Unset()
{
    fPath.clear();
    fStatus = B_NO_INIT;
}

status_t BPath::InitCheck() const
{
    return fStatus;
}

status_t BPath::Append(const char* path, bool normalize)
{
    if (fPath.empty())
        return B_NO_INIT;
    // Refused before anything changes, so the present path survives; a failure inside SetTo leaves
    // the object unset instead.
    if (path == nullptr || path[0] == '/')
        return B_BAD_VALUE;
    std::string base = fPath;
    return SetTo(base.c_str(), path, normalize);
}

const char* BPath::Path() const
{
    return fPath.empty() ? nullptr : fPath.c_str();
}

const char* BPath::Leaf() const
{
    if (fPath.empty())
        return nullptr;
    if (fPath == "/")
        return fPath.c_str();
    // For "/a/b" the last slash is at 2, so the leaf starts at 3. The pointer leads into fPath and
    // lasts until the path changes.
    return fPath.c_str() + fPath.rfind('/') + 1;
}

status_t BPath::GetParent(BPath* path) const
{
    if (path == nullptr)
        return B_BAD_VALUE;
    if (fPath.empty())
        return B_NO_INIT;
    if (fPath == "/")
        return B_ENTRY_NOT_FOUND;
    // The parent is a separate string, so path may be this very object.
    std::string parent = ParentOf(fPath);
    return path->SetTo(parent.c_str());
}

bool BPath::operator==(const BPath& other) const
{
    return *this == other.Path();
}

bool BPath::operator==(const char* path) const
{
    // Two unset paths are equal, and an unset path differs from a set one. Otherwise the text
    // decides, without asking the file system.
    if (fPath.empty() || path == nullptr)
        return fPath.empty() && path == nullptr;
    return fPath == path;
}
