/*
 * Turns path text into the forms the storage classes store, and reads or fills the path inside an
 * entry_ref. AbsolutePath, LeafOf, ParentOf and HasDotComponent never look up the path itself,
 * while RealPath and NormalizeEntry resolve it through the file system. LeafOf and ParentOf expect
 * text that AbsolutePath has already cleaned.
 */
#include "PathUtil.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "Entry.h"
#include "support/ErrnoStatus.h"

namespace pellorin::storage {

// entry_ref keeps its path private; this is the storage kit's way in.
class EntryRefAccess {
public:
    static const std::string& Path(const entry_ref& ref) { return ref.fPath; }
    static void Set(entry_ref* ref, std::string path, const char* leaf)
    {
        ref->SetName(leaf);
        ref->fPath = std::move(path);
    }
};

const char* RefPath(const entry_ref& ref)
{
    const std::string& path = EntryRefAccess::Path(ref);
    return path.empty() ? nullptr : path.c_str();
}

status_t SetRefPath(entry_ref* ref, const char* absolutePath)
{
    if (ref == nullptr || absolutePath == nullptr || absolutePath[0] != '/')
        return B_BAD_VALUE;
    // Drop trailing slashes so that the leaf is the last real component.
    std::string path = absolutePath;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    // "/a/b" has its last slash at 2 and gives "/a"; "/a" has it at 0, where the slash itself must
    // be kept to give "/".
    const std::string parent = path.substr(0, slash == 0 ? 1 : slash);
    struct stat st;
    if (stat(parent.c_str(), &st) == 0) {
        ref->device = st.st_dev;
        ref->directory = st.st_ino;
    } else {
        // An unreachable parent is no failure: the reference still gets its path, with -1 and 0 in
        // place of the directory's identity.
        ref->device = -1;
        ref->directory = 0;
    }
    // The leaf is copied out before path is moved away below.
    std::string leaf = path.size() > 1 ? path.substr(slash + 1) : path;
    EntryRefAccess::Set(ref, std::move(path), leaf.c_str());
    return B_OK;
}

std::string AbsolutePath(const char* path)
{
    std::string joined;
    if (path[0] != '/') {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof(cwd)) == nullptr)
            return std::string();
        joined = cwd;
        joined += '/';
    }
    joined += path;
    std::string clean;
    clean.reserve(joined.size());
    // With /home as working directory, "a//b/" is joined to "/home/a//b/" and comes out as
    // "/home/a/b". Dot components pass through unchanged.
    for (char c : joined) {
        if (c == '/' && !clean.empty() && clean.back() == '/')
            continue;
        clean += c;
    }
    // The size test keeps the root from shrinking to an empty string, which would mean failure.
    while (clean.size() > 1 && clean.back() == '/')
        clean.pop_back();
    return clean;
}

std::string LeafOf(const std::string& path)
{
    if (path == "/")
        return path;
    return path.substr(path.rfind('/') + 1);
}

std::string ParentOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == 0 || slash == std::string::npos)
        return "/";
    return path.substr(0, slash);
}

bool HasDotComponent(const std::string& path)
{
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        // Whole components are compared, so names such as ".git" or "..." do not count.
        std::string_view component(path.data() + start, end - start);
        if (component == "." || component == "..")
            return true;
        start = end + 1;
    }
    return false;
}

status_t RealPath(const std::string& path, std::string* resolved)
{
    // Given a NULL buffer, realpath allocates the result, which has to be freed here after
    // copying.
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return support::StatusFromErrno(errno);
    *resolved = real;
    free(real);
    return B_OK;
}

status_t NormalizeEntry(const std::string& path, std::string* normalized)
{
    std::string leaf = LeafOf(path);
    // A dot leaf is no entry name that could be kept, so the whole path is resolved, and must
    // exist.
    if (path == "/" || leaf == "." || leaf == "..")
        return RealPath(path, normalized);
    std::string parent;
    // The "/." makes a parent that is not a directory fail as such.
    status_t status = RealPath(ParentOf(path) + "/.", &parent);
    if (status != B_OK)
        return status;
    *normalized = parent == "/" ? "/" + leaf : parent + "/" + leaf;
    return B_OK;
}

}   // namespace pellorin::storage
