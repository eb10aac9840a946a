// A real directory for one test, removed with everything in it at destruction, entries the
// test made unreadable included. A directory that cannot be made fails the test.
#pragma once

#include <string>
#include <vector>

#include "SupportDefs.h"

class TemporaryDirectory {
public:
    // Made in parent (the test's temporary directory unless given), named after purpose.
    explicit TemporaryDirectory(const std::string& purpose = "test", const std::string& parent = "");
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    // Resolved, so that it compares with the paths the kits resolve.
    const std::string& Path() const { return fPath; }
    std::string At(const std::string& name) const { return fPath + "/" + name; }
    // Writes the file name in the directory, replacing any file of that name; returns its path.
    std::string Write(const std::string& name, const std::vector<uint8>& bytes) const;
    std::string Write(const std::string& name, const std::string& text) const;
    // Writes bytes over the file name in place, so that it keeps its entry and its place in
    // the order the directory yields; returns its path.
    std::string Overwrite(const std::string& name, const std::vector<uint8>& bytes) const;
    // Makes the directory name in the directory; returns its path.
    std::string MakeDirectory(const std::string& name) const;

private:
    std::string fPath;
};
