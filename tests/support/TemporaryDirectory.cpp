#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Gives the owner every permission on path and, below it, on each directory before it is
// read, so that a test's unreadable entries do not stop the removal.
void MakeRemovable(const std::filesystem::path& path)
{
    std::error_code ignored;
    if (std::filesystem::is_symlink(path, ignored))
        return;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    if (!std::filesystem::is_directory(path, ignored))
        return;
    for (const auto& entry : std::filesystem::directory_iterator(path, ignored))
        MakeRemovable(entry.path());
}

}   // namespace

TemporaryDirectory::TemporaryDirectory(const std::string& purpose, const std::string& parent)
{
    std::string pattern = (parent.empty() ? testing::TempDir() : parent + "/") + "pellorin-" + purpose + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a temporary directory from " << pattern;
        return;
    }
    std::error_code error;
    fPath = std::filesystem::canonical(pattern, error).string();
    if (error)
        fPath = pattern;
}

TemporaryDirectory::~TemporaryDirectory()
{
    if (fPath.empty())
        return;
    MakeRemovable(fPath);
    std::error_code ignored;
    std::filesystem::remove_all(fPath, ignored);
}

std::string TemporaryDirectory::Write(const std::string& name, const std::vector<uint8>& bytes) const
{
    // A new file rather than a truncated one: ext4 flushes a file rewritten by truncation
    // when it is closed, which would make every rewrite in a loop cost a disk write.
    std::error_code ignored;
    std::filesystem::remove(At(name), ignored);
    return Overwrite(name, bytes);
}

std::string TemporaryDirectory::Write(const std::string& name, const std::string& text) const
{
    return Write(name, std::vector<uint8>(text.begin(), text.end()));
}

std::string TemporaryDirectory::Overwrite(const std::string& name, const std::vector<uint8>& bytes) const
{
    std::string path = At(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_TRUE(out.flush()) << "cannot write " << path;
    return path;
}

std::string TemporaryDirectory::MakeDirectory(const std::string& name) const
{
    std::string path = At(name);
    std::error_code error;
    EXPECT_TRUE(std::filesystem::create_directory(path, error)) << "cannot make " << path;
    return path;
}
