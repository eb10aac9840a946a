// A temporary directory for one test, removed with everything in it at destruction.
#pragma once

#include <string>
#include <vector>

#include "SupportDefs.h"

class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();

    const std::string& Path() const { return fPath; }
    // Writes the file name in the directory, replacing any file of that name; returns its path.
    std::string Write(const std::string& name, const std::vector<uint8>& bytes) const;
    std::string Write(const std::string& name, const std::string& text) const;

private:
    std::string fPath;
};
