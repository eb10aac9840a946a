/*
 * Checks how BPath builds, splits and normalises paths, and the status it reports when it has no
 * usable text. The first two tests work on made-up paths, while the last creates a directory and a
 * link in the fixture's temporary directory, since following links needs real entries.
 */
#include <Entry.h>
#include <Path.h>

#include "StorageFixture.h"

using PathTest = StorageTest;

TEST_F(PathTest, UnsetPathHasNoText)
{
    BPath path;
    EXPECT_EQ(path.Path(), nullptr);
    EXPECT_EQ(path.Leaf(), nullptr);
    EXPECT_EQ(path.InitCheck(), B_NO_INIT);
    EXPECT_EQ(path.Append("x"), B_NO_INIT);
    BPath parent;
    EXPECT_EQ(path.GetParent(&parent), B_NO_INIT);
    EXPECT_EQ(BPath("").InitCheck(), B_BAD_VALUE);
    EXPECT_EQ(BPath("/tmp", "/abs").InitCheck(), B_BAD_VALUE);
}

TEST_F(PathTest, BuildsAndTakesApartAbsolutePaths)
{
    BPath path("/a//b/", "c.jpg");
    ASSERT_EQ(path.InitCheck(), B_OK);
    EXPECT_STREQ(path.Path(), "/a/b/c.jpg");
    EXPECT_STREQ(path.Leaf(), "c.jpg");
    EXPECT_EQ(path.Append("d"), B_OK);
    EXPECT_STREQ(path.Path(), "/a/b/c.jpg/d");
    BPath parent;
    ASSERT_EQ(path.GetParent(&parent), B_OK);
    EXPECT_TRUE(parent == "/a/b/c.jpg");
    BPath root("/");
    EXPECT_STREQ(root.Leaf(), "/");
    EXPECT_EQ(root.GetParent(&parent), B_ENTRY_NOT_FOUND);

    // The copy is taken before Unset, so it must hold its own text.
    BPath copy(path);
    path.Unset();
    EXPECT_STREQ(copy.Path(), "/a/b/c.jpg/d");
    EXPECT_FALSE(copy == path);
}

TEST_F(PathTest, NormalizeResolvesLinksAndDots)
{
    ASSERT_EQ(mkdir(At("real").c_str(), 0755), 0);
    MakeLink("alias", "real");
    BPath kept(At("alias").c_str());
    EXPECT_STREQ(kept.Path(), At("alias").c_str());
    // The flag asks for links to be followed; "file" was never created, so a missing leaf must not
    // stop that.
    BPath normalized(At("alias").c_str(), "file", true);
    EXPECT_STREQ(normalized.Path(), At("real/file").c_str());
    // Dots are resolved without the flag, although the plain link above was kept.
    BPath dotted((fDir + "/real/../real/.").c_str());
    EXPECT_STREQ(dotted.Path(), At("real").c_str());

    ASSERT_EQ(chdir(fDir.c_str()), 0);
    BPath relative("real");
    EXPECT_STREQ(relative.Path(), At("real").c_str());
}
