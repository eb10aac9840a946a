/*
 * Checks that BRoster::Launch passes a document to the host only if its entry exists, and how it
 * reports failure. The headless host records the launched paths and can be told to fail, so no
 * desktop program is started.
 */
#include <gtest/gtest.h>

#include <Entry.h>
#include <Roster.h>

#include <TemporaryDirectory.h>
#include <host/headless/HeadlessTestControl.h>
#include <storage/PathUtil.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace headless = pellorin::headless;

namespace {

class RosterTest : public ::testing::Test {
protected:
    void SetUp() override { headless::Reset(); }

    entry_ref RefFor(const std::string& leaf)
    {
        entry_ref ref;
        pellorin::storage::SetRefPath(&ref, (fDirectory + "/" + leaf).c_str());
        return ref;
    }

    const TemporaryDirectory fTemporary{"roster"};
    // Initialised from fTemporary, so it must stay declared after it: members are initialised in
    // declaration order.
    const std::string fDirectory = fTemporary.Path();
};

}   // namespace

TEST_F(RosterTest, LaunchHandsExistingDocumentsToTheDesktop)
{
    FILE* file = fopen((fDirectory + "/Help.html").c_str(), "w");
    ASSERT_NE(file, nullptr);
    fclose(file);
    // The link's target does not exist, so a check that followed links would wrongly call the
    // entry missing.
    ASSERT_EQ(symlink("/nonexistent/target", (fDirectory + "/dangling.html").c_str()), 0);

    BRoster roster;
    entry_ref help = RefFor("Help.html");
    entry_ref dangling = RefFor("dangling.html");
    entry_ref missing = RefFor("missing.html");
    EXPECT_EQ(roster.Launch(&help), B_OK);
    EXPECT_EQ(roster.Launch(&dangling), B_OK) << "a dangling link still exists as an entry";
    EXPECT_EQ(roster.Launch(&missing), B_ENTRY_NOT_FOUND);
    std::vector<std::string> expected = {fDirectory + "/Help.html", fDirectory + "/dangling.html"};
    // The list holds two paths after three launches: the missing document was refused before it
    // reached the host.
    EXPECT_EQ(headless::LaunchedDocuments(), expected);

    // The host's own error is not passed on; the caller sees B_LAUNCH_FAILED instead.
    headless::SetLaunchResult(B_ERROR);
    EXPECT_EQ(roster.Launch(&help), B_LAUNCH_FAILED);
}
