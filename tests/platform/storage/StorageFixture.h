// A real temporary directory for storage tests, removed with everything in it, and a
// working directory restored after each test.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char cwd[PATH_MAX];
        fSavedCwd = getcwd(cwd, sizeof(cwd)) != nullptr ? cwd : "/";
        char path[] = "/tmp/pellorin-storage-XXXXXX";
        ASSERT_NE(mkdtemp(path), nullptr);
        // Resolved, so that expected paths compare with what the kit resolves.
        char* real = realpath(path, nullptr);
        fDir = real;
        free(real);
    }

    void TearDown() override
    {
        (void)!chdir(fSavedCwd.c_str());
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(fDir, ignored)) {
            if (!entry.is_symlink())
                std::filesystem::permissions(
                    entry.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
        }
        std::filesystem::remove_all(fDir, ignored);
    }

    std::string At(const std::string& leaf) const { return fDir + "/" + leaf; }

    std::string MakeFile(const std::string& leaf, const std::string& content = "")
    {
        std::string path = At(leaf);
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0) << path;
        if (fd >= 0) {
            EXPECT_EQ(write(fd, content.data(), content.size()), ssize_t(content.size()));
            close(fd);
        }
        return path;
    }

    std::string MakeLink(const std::string& leaf, const std::string& target)
    {
        std::string path = At(leaf);
        EXPECT_EQ(symlink(target.c_str(), path.c_str()), 0) << path;
        return path;
    }

    static bool IsRoot() { return geteuid() == 0; }

    std::string fDir;
    std::string fSavedCwd;
};
