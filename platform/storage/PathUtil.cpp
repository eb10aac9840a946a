/*
 * Splits and cleans path text and resolves it against the file system. LeafOf, ParentOf and
 * HasDotComponent look at the text alone and expect the form that AbsolutePath gives, with no
 * doubled or trailing slashes; RealPath and NormalizeEntry need the directories to exist.
 */
#include "PathUtil.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <unistd.h>

namespace pellorin::storage {

std::string AbsolutePath(const char* path)
{
    std::string joined;
    if (path[0] != '/') {
        char cwd[PATH_MAX];
        // errno is left from getcwd for the caller to turn into a status.
        if (getcwd(cwd, sizeof(cwd)) == nullptr)
            return std::string();
        joined = cwd;
        joined += '/';
    }
    joined += path;
    std::string clean;
    clean.reserve(joined.size());
    // In "/home", the path "a//b/" is joined to "/home/a//b/"; this loop makes it "/home/a/b/" and
    // the next one "/home/a/b".
    for (char c : joined) {
        if (c == '/' && !clean.empty() && clean.back() == '/')
            continue;
        clean += c;
    }
    // The size test keeps the root's only slash.
    while (clean.size() > 1 && clean.back() == '/')
        clean.pop_back();
    return clean;
}

std::string LeafOf(const std::string& path)
{
    if (path == "/")
        return path;
    // Without a slash, npos + 1 wraps to 0 and the whole text is the leaf.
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
        std::string_view component(path.data() + start, end - start);
        if (component == "." || component == "..")
            return true;
        start = end + 1;
    }
    return false;
}

status_t RealPath(const std::string& path, std::string* resolved)
{
    // Given no buffer, realpath allocates one, which has to be freed here.
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return status_from_errno(errno);
    *resolved = real;
    free(real);
    return B_OK;
}

// Resolve passes the same string as path and normalized, so path must not be read once the result
// is written.
status_t NormalizeEntry(const std::string& path, std::string* normalized)
{
    std::string leaf = LeafOf(path);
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
