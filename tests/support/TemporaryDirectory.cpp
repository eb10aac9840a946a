#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

TemporaryDirectory::TemporaryDirectory()
{
    std::string pattern = testing::TempDir() + "pellorin-resources-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "cannot make a temporary directory from " << pattern;
    fPath = pattern;
}

TemporaryDirectory::~TemporaryDirectory()
{
    std::error_code ignored;
    std::filesystem::remove_all(fPath, ignored);
}

std::string TemporaryDirectory::Write(const std::string& name, const std::vector<uint8>& bytes) const
{
    std::string path = fPath + "/" + name;
    // A new file rather than a truncated one: ext4 flushes a file rewritten by truncation
    // when it is closed, which would make every rewrite in a loop cost a disk write.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_TRUE(out.flush()) << "cannot write " << path;
    return path;
}

std::string TemporaryDirectory::Write(const std::string& name, const std::string& text) const
{
    return Write(name, std::vector<uint8>(text.begin(), text.end()));
}
