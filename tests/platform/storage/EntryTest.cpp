/*
 * Checks how BEntry, entry_ref and BPath name a file system entry and carry that name between
 * them. Most tests create files or links under the fixture's directory, build a BEntry from a
 * path, and compare what its status, name, path and ref say. Two distinctions run through them: a
 * link as itself or as its target, and a path that is valid or an entry that exists. The second
 * means InitCheck can succeed where Exists is false.
 */
#include <Directory.h>
#include <Entry.h>
#include <Path.h>

#include <cstring>
#include <memory>

#include "StorageFixture.h"

using EntryTest = StorageTest;

TEST_F(EntryTest, ALinkStandsForItselfUnlessTraversed)
{
    std::string target = MakeFile("picture.png", "data");
    std::string link = MakeLink("link.png", "picture.png");

    // The second argument is `traverse`: false keeps the link itself, true moves on to its target.
    BEntry own(link.c_str(), false);
    ASSERT_EQ(own.InitCheck(), B_OK);
    EXPECT_TRUE(own.IsSymLink());
    // Although the target is a regular file, the untraversed link must not count as one.
    EXPECT_FALSE(own.IsFile());
    char name[B_FILE_NAME_LENGTH];
    ASSERT_EQ(own.GetName(name), B_OK);
    EXPECT_STREQ(name, "link.png");
    BPath path;
    ASSERT_EQ(own.GetPath(&path), B_OK);
    EXPECT_STREQ(path.Path(), link.c_str());
    struct stat st;
    ASSERT_EQ(own.GetStat(&st), B_OK);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    BEntry followed(link.c_str(), true);
    ASSERT_EQ(followed.InitCheck(), B_OK);
    EXPECT_TRUE(followed.IsFile());
    ASSERT_EQ(followed.GetPath(&path), B_OK);
    // After traversal the entry has the target's path, and nothing of the link's name is left.
    EXPECT_STREQ(path.Path(), target.c_str());

    // Through a ref, with traverse false, it is still the link.
    entry_ref ref;
    ASSERT_EQ(own.GetRef(&ref), B_OK);
    EXPECT_STREQ(ref.name, "link.png");
    BEntry fromRef(&ref, false);
    EXPECT_TRUE(fromRef.IsSymLink());
}

TEST_F(EntryTest, ADanglingLinkExistsAsItself)
{
    // The target lacks its directory as well as its leaf. A missing leaf alone would not make
    // InitCheck fail, as the "not-yet-there" case further down shows.
    std::string link = MakeLink("dangling", At("nowhere/missing.jpg"));
    BEntry own(link.c_str(), false);
    EXPECT_EQ(own.InitCheck(), B_OK);
    EXPECT_TRUE(own.Exists());
    EXPECT_TRUE(own.IsSymLink());

    BEntry followed(link.c_str(), true);
    EXPECT_NE(followed.InitCheck(), B_OK) << "the target's directory does not exist";
    EXPECT_FALSE(followed.Exists());

    // Each link names the other, so following them never arrives; the result must be an error
    // rather than an endless walk.
    MakeLink("loop-a", "loop-b");
    MakeLink("loop-b", "loop-a");
    EXPECT_EQ(BEntry(At("loop-a").c_str(), true).InitCheck(), B_LINK_LIMIT);
    EXPECT_TRUE(BEntry(At("loop-a").c_str(), false).Exists());
}

TEST_F(EntryTest, InitCheckTellsWhatIsWrongWithThePath)
{
    // 255 bytes is the longest leaf accepted and 256 the first one refused, so the two cases sit
    // on either side of the limit.
    std::string longest(255, 'n');
    std::string tooLong(256, 'n');
    MakeFile("plain");
    struct Case {
        std::string path;
        status_t status;
        bool exists;
    };
    // A missing leaf in an existing directory is fine, since an entry may name a file yet to be
    // created. A missing directory, or a regular file used as one, is an error.
    const Case cases[] = {
        {At("plain"), B_OK, true},
        {At("not-yet-there"), B_OK, false},
        {At("no-such-dir/file"), B_ENTRY_NOT_FOUND, false},
        {At(longest), B_OK, false},
        {At(tooLong), B_NAME_TOO_LONG, false},
        {At("plain/child"), B_NOT_A_DIRECTORY, false},
    };
    for (const Case& c : cases) {
        BEntry entry(c.path.c_str());
        EXPECT_EQ(entry.InitCheck(), c.status) << c.path;
        EXPECT_EQ(entry.Exists(), c.exists) << c.path;
    }
    BEntry unset;
    EXPECT_EQ(unset.InitCheck(), B_NO_INIT);
    char name[B_FILE_NAME_LENGTH];
    EXPECT_EQ(unset.GetName(name), B_NO_INIT);
    // The cast picks the path constructor; a bare nullptr could also match one taking another
    // pointer.
    EXPECT_EQ(BEntry(static_cast<const char*>(nullptr)).InitCheck(), B_BAD_VALUE);
}

TEST_F(EntryTest, NamesAreBytesAndFitTheBuffer)
{
    // Bytes that are not UTF-8, a name of the full 255 bytes, and multibyte characters. The second
    // needs 256 bytes of buffer with its terminator.
    const std::string names[] = {"\xff\xfe.jpg", std::string(255, 'x'), "caf\xc3\xa9 \xe2\x98\x83.png"};
    for (const std::string& leaf : names) {
        MakeFile(leaf);
        BEntry entry(At(leaf).c_str());
        ASSERT_EQ(entry.InitCheck(), B_OK);
        EXPECT_TRUE(entry.Exists());
        char name[B_FILE_NAME_LENGTH];
        // Fills the buffer with nonzero bytes, so a terminator that GetName failed to write would
        // show up as a longer name.
        memset(name, 0x55, sizeof(name));
        ASSERT_EQ(entry.GetName(name), B_OK);
        EXPECT_EQ(std::string(name), leaf);
        entry_ref ref;
        ASSERT_EQ(entry.GetRef(&ref), B_OK);
        BPath path(&ref);
        EXPECT_EQ(std::string(path.Leaf()), leaf);
    }
}

// A reference's name is its own: copies, assignments and renames leave the others' alone,
// and a copy still names its entry once the original is gone.
TEST_F(EntryTest, ARefOwnsItsName)
{
    MakeFile("first.jpg");
    MakeFile("second.jpg");
    // On the heap so that it can be destroyed below while the copies live on.
    auto original = std::make_unique<entry_ref>();
    ASSERT_EQ(BEntry(At("first.jpg").c_str()).GetRef(original.get()), B_OK);
    entry_ref copy(*original);
    entry_ref assigned;
    // Gives `assigned` a name of its own first, so the assignment has to replace one rather than
    // fill an empty ref.
    ASSERT_EQ(BEntry(At("second.jpg").c_str()).GetRef(&assigned), B_OK);
    assigned = *original;
    EXPECT_TRUE(copy == *original && assigned == *original);
    original->set_name("renamed.jpg");
    // Had the copy shared the original's storage, it would now read "renamed.jpg".
    EXPECT_STREQ(copy.name, "first.jpg");
    EXPECT_TRUE(copy != *original);
    original.reset();
    // The original is destroyed by now, so this name has to be held by `assigned` itself.
    EXPECT_STREQ(assigned.name, "first.jpg");
    EXPECT_STREQ(BPath(&assigned).Path(), At("first.jpg").c_str());

    entry_ref unset;
    EXPECT_EQ(entry_ref(unset).name, nullptr);
    // Assigning an unset ref must clear the old name, not keep "first.jpg".
    copy = unset;
    EXPECT_EQ(copy.name, nullptr);
    EXPECT_TRUE(copy == unset);
    copy.set_name("");
    EXPECT_STREQ(copy.name, "");
    EXPECT_TRUE(copy != unset);
}

TEST_F(EntryTest, RelativePathsAreTakenFromTheWorkingDirectoryOnce)
{
    MakeFile("slide.jpg");
    ASSERT_EQ(chdir(fDir.c_str()), 0);
    BEntry entry("slide.jpg");
    // Moves away after the entry was built. If the entry kept the bare "slide.jpg", it would now
    // be looked up in "/" and not be found.
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_TRUE(entry.Exists());
    BPath path;
    ASSERT_EQ(entry.GetPath(&path), B_OK);
    EXPECT_STREQ(path.Path(), At("slide.jpg").c_str());
}

TEST_F(EntryTest, ParentOfAnEntryIsItsDirectory)
{
    std::string sub = At("sub");
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    // picture.jpg is never created: the parent comes from the entry's location, not from an
    // existing file.
    BEntry entry((sub + "/picture.jpg").c_str());
    BEntry parent;
    ASSERT_EQ(entry.GetParent(&parent), B_OK);
    BPath path;
    ASSERT_EQ(parent.GetPath(&path), B_OK);
    EXPECT_STREQ(path.Path(), sub.c_str());
    EXPECT_TRUE(parent.IsDirectory());

    BDirectory directory;
    ASSERT_EQ(entry.GetParent(&directory), B_OK);
    EXPECT_STREQ(directory.PathName(), sub.c_str());

    BEntry root("/");
    // The root has nothing above it, so this is an error rather than the root again.
    EXPECT_EQ(root.GetParent(&parent), B_ENTRY_NOT_FOUND);

    // Dots in the given path are resolved; the leaf itself is kept.
    BEntry dotted((sub + "/../sub/./x").c_str());
    ASSERT_EQ(dotted.GetPath(&path), B_OK);
    EXPECT_STREQ(path.Path(), (sub + "/x").c_str());
}
