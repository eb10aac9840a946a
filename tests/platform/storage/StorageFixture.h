// A real temporary directory for storage tests, removed with everything in it, and a
// working directory restored after each test.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <TemporaryDirectory.h>

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char cwd[PATH_MAX];
        fSavedCwd = getcwd(cwd, sizeof(cwd)) != nullptr ? cwd : "/";
        ASSERT_FALSE(fDir.empty());
    }

    void TearDown() override { (void)!chdir(fSavedCwd.c_str()); }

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

    const TemporaryDirectory fDirectory{"storage"};
    const std::string fDir = fDirectory.Path();
    std::string fSavedCwd;
};
