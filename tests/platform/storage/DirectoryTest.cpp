/*
 * Checks directory iteration against real files, links and folders made under the fixture's
 * directory. The tests read entries until GetNextEntry returns something other than B_OK, then
 * look at that last status, since it separates a finished listing from a failed one. ReadAll
 * packages that loop for the rewind and the large-directory tests. The last test covers paths that
 * cannot be opened as directories.
 */
#include <Directory.h>
#include <Entry.h>

#include <set>
#include <string>
#include <vector>

#include "StorageFixture.h"

using DirectoryTest = StorageTest;

namespace {

// Reads from the directory's current position, so a directory that was already read must be
// rewound first. The status that stopped the loop goes to `end`.
std::vector<std::string> ReadAll(BDirectory& directory, status_t* end)
{
    std::vector<std::string> names;
    BEntry entry;
    status_t status;
    while ((status = directory.GetNextEntry(&entry, false)) == B_OK) {
        char name[B_FILE_NAME_LENGTH];
        // EXPECT rather than ASSERT, since gtest's fatal checks need a function returning void.
        EXPECT_EQ(entry.GetName(name), B_OK);
        names.push_back(name);
    }
    *end = status;
    return names;
}

}   // namespace

TEST_F(DirectoryTest, YieldsEveryEntryAsItselfThenEntryNotFound)
{
    MakeFile("b.jpg");
    // These two bytes are not valid UTF-8; the name must come back unchanged.
    MakeFile("\xff\xfe.jpg");
    MakeLink("link", "b.jpg");
    MakeLink("dangling", "missing");
    ASSERT_EQ(mkdir(At("sub").c_str(), 0755), 0);

    BDirectory directory(fDir.c_str());
    ASSERT_EQ(directory.InitCheck(), B_OK);
    EXPECT_STREQ(directory.PathName(), fDir.c_str());
    std::set<std::string> links;
    BEntry entry;
    std::set<std::string> names;
    while (directory.GetNextEntry(&entry, false) == B_OK) {
        char name[B_FILE_NAME_LENGTH];
        ASSERT_EQ(entry.GetName(name), B_OK);
        names.insert(name);
        if (entry.IsSymLink())
            links.insert(name);
    }
    // The whole set is compared, so "." and ".." must not be yielded, and the dangling link must
    // be.
    EXPECT_EQ(names, (std::set<std::string>{"b.jpg", "\xff\xfe.jpg", "link", "dangling", "sub"}));
    EXPECT_EQ(links, (std::set<std::string>{"link", "dangling"}));
    // The end stays the end.
    EXPECT_EQ(directory.GetNextEntry(&entry, false), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(directory.GetNextEntry(&entry, false), B_ENTRY_NOT_FOUND);

    EXPECT_EQ(directory.CountEntries(), 5);
    // The loop above left the directory at its end; without this ReadAll would find nothing.
    EXPECT_EQ(directory.Rewind(), B_OK);
    status_t end;
    EXPECT_EQ(ReadAll(directory, &end).size(), 5u);
    EXPECT_EQ(end, B_ENTRY_NOT_FOUND);
}

TEST_F(DirectoryTest, ReadsAHundredThousandEntriesCompletely)
{
    constexpr int kCount = 100000;
    // In memory where possible: creating and removing the entries is most of the time.
    const TemporaryDirectory many("many", access("/dev/shm", W_OK) == 0 ? "/dev/shm" : fDir);
    const std::string& sub = many.Path();
    int dirFd = open(sub.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dirFd, 0);
    for (int i = 0; i < kCount; i++) {
        std::string name = std::to_string(i) + ".jpg";
        // O_EXCL makes an existing name fail, so each pass adds exactly one new entry.
        int fd = openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0) << name;
        close(fd);
    }
    close(dirFd);

    BDirectory directory(sub.c_str());
    ASSERT_EQ(directory.InitCheck(), B_OK);
    status_t end;
    std::vector<std::string> names = ReadAll(directory, &end);
    EXPECT_EQ(end, B_ENTRY_NOT_FOUND);
    ASSERT_EQ(names.size(), size_t(kCount));
    // The count alone would miss one entry lost and another yielded twice: `names` would still
    // hold 100000, but `unique` only 99999.
    std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), size_t(kCount));
    EXPECT_TRUE(unique.count("0.jpg") && unique.count("99999.jpg"));
}

TEST_F(DirectoryTest, RefusesWhatIsNoReadableDirectory)
{
    MakeFile("file");
    struct Case {
        std::string path;
        status_t status;
    };
    const Case cases[] = {
        {At("missing"), B_ENTRY_NOT_FOUND},
        {At("file"), B_NOT_A_DIRECTORY},
        {"", B_BAD_VALUE},
    };
    for (const Case& c : cases) {
        BDirectory directory(c.path.c_str());
        EXPECT_EQ(directory.InitCheck(), c.status) << c.path;
        BEntry entry;
        // A failed open must also leave the object unusable: no entry and no path name.
        EXPECT_NE(directory.GetNextEntry(&entry), B_OK) << c.path;
        EXPECT_EQ(directory.PathName(), nullptr);
    }
    std::string locked = At("locked");
    // Mode 0 does not stop root from opening the directory, hence the call through Unprivileged.
    ASSERT_EQ(mkdir(locked.c_str(), 0), 0);
    EXPECT_EQ(Unprivileged([&] { return BDirectory(locked.c_str()).InitCheck(); }), B_PERMISSION_DENIED);
}
