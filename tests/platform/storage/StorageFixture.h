// A real temporary directory for storage tests, removed with everything in it, and a
// working directory restored after each test; probes run with an ordinary user's rights.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SupportDefs.h"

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

    // The target is stored as written, so a relative one is resolved from fDir.
    std::string MakeLink(const std::string& leaf, const std::string& target)
    {
        std::string path = At(leaf);
        EXPECT_EQ(symlink(target.c_str(), path.c_str()), 0) << path;
        return path;
    }

    // Root passes permission checks that stop other users.
    static bool IsRoot() { return geteuid() == 0; }

    // What probe returns with an ordinary user's rights: root reads every entry, so as root
    // it runs in a child process that becomes nobody (group nogroup, no other groups), the
    // test's directory opened to it. A child that cannot become nobody fails the test.
    status_t Unprivileged(const std::function<status_t()>& probe) const
    {
        if (!IsRoot())
            return probe();
        const passwd* nobody = getpwnam("nobody");
        const group* nogroup = getgrnam("nogroup");
        int result[2];
        if (nobody == nullptr || nogroup == nullptr || chmod(fDir.c_str(), 0755) != 0 || pipe(result) != 0) {
            ADD_FAILURE() << "cannot prepare a child process as nobody";
            return B_ERROR;
        }
        pid_t child = fork();
        if (child == 0) {
            close(result[0]);
            if (setgroups(0, nullptr) != 0 || setgid(nogroup->gr_gid) != 0 || setuid(nobody->pw_uid) != 0)
                _exit(1);
            status_t status = probe();
            _exit(write(result[1], &status, sizeof(status)) == ssize_t(sizeof(status)) ? 0 : 1);
        }
        close(result[1]);
        status_t status = B_ERROR;
        bool answered = child > 0 && read(result[0], &status, sizeof(status)) == ssize_t(sizeof(status));
        close(result[0]);
        int exit = 1;
        if (child > 0)
            waitpid(child, &exit, 0);
        if (!answered || exit != 0)
            ADD_FAILURE() << "the child process as nobody gave no answer";
        return status;
    }

    const TemporaryDirectory fDirectory{"storage"};
    const std::string fDir = fDirectory.Path();
    std::string fSavedCwd;
};
