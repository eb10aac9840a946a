// The directory chooser, full screen, help and about.
#include "ProgramFixture.h"

#include <StorageDefs.h>
#include <View.h>

#include <storage/PathUtil.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "MessageCodes.h"

namespace headless = pellorin::headless;

namespace {

// Resolving the /proc/self/exe link gives the program's real folder whatever the working directory
// is, which matters because a help test changes it with chdir.
std::string ExecutableDirectory()
{
    return std::filesystem::canonical("/proc/self/exe").parent_path().string();
}

}   // namespace

// The directory holds one plain green picture, so the centre colour tells whether a show has
// drawn: 0x00ff00 once it has, 0 before.
class ChooserTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        OpenWindow();
        fDirectory.Write("only.png", SolidPng(20, 20, 0x00ff00));
    }

    TemporaryDirectory fDirectory;
};

TEST_F(ChooserTest, OnePanelStartsBesideTheProgram)
{
    Send(MSG_CHOOSE_DIRECTORY);
    // The second command must show the existing panel again, not make another: one panel, shown
    // twice.
    Send(MSG_CHOOSE_DIRECTORY);
    EXPECT_EQ(headless::PanelCount(), 1);
    EXPECT_EQ(headless::PanelShowCount(), 2);
    EXPECT_TRUE(headless::PanelShowing());
    EXPECT_EQ(headless::PanelDirectory(), ExecutableDirectory());
}

TEST_F(ChooserTest, PlayWithoutDirectoryStartsOnceChosen)
{
    Send(MSG_PLAY);
    ASSERT_TRUE(headless::PanelShowing());
    headless::AnswerPanel(fDirectory.Path());
    WaitIdle();
    EXPECT_FALSE(headless::PanelShowing());
    EXPECT_FALSE(IsEnabled("Play")) << "the show started without a further command";
    Pulse();
    EXPECT_EQ(CentreColour(), 0x00ff00u);
}

TEST_F(ChooserTest, DismissalForgetsThePendingPlay)
{
    // With no directory chosen yet, Play opens the panel and stays pending. Were it still pending
    // after the dismissal, the choice below would start the show, disable Play and turn the centre
    // green.
    Send(MSG_PLAY);
    headless::DismissPanel();
    WaitIdle();
    EXPECT_TRUE(IsEnabled("Play"));
    Choose(fDirectory.Path());
    EXPECT_TRUE(IsEnabled("Play")) << "a later choice through the menu starts nothing";
    Pulse();
    EXPECT_EQ(CentreColour(), 0u);
}

TEST_F(ChooserTest, ChoiceWithoutPlayWaitingStartsNothing)
{
    Choose(fDirectory.Path());
    EXPECT_TRUE(IsEnabled("Play"));
}

TEST_F(ChooserTest, ALinkCountsAsNotARegularFile)
{
    TemporaryDirectory links;
    std::string link = links.Path() + "/link.png";
    // The link leads to an existing picture, so the refusal below cannot come from a missing
    // target.
    ASSERT_EQ(symlink((fDirectory.Path() + "/only.png").c_str(), link.c_str()), 0);
    Choose(link);
    StdoutCapture output;
    Send(MSG_PLAY);
    EXPECT_EQ(output.Text(), "Icon loading problem: bad directory (" + link + ")?\n");
}

// Unlike a dismissal, a useless reply must leave the pending Play alone. Both kinds are sent while
// it waits, and the real answer at the end proves it survived by starting the show.
TEST_F(ChooserTest, ReplyWithoutRefsOrForAVanishedEntryIsIgnored)
{
    Send(MSG_PLAY);   // a Play waits
    BMessage bare(MSG_DIRECTORY_CHOSEN);
    Send(&bare);
    entry_ref gone;
    ASSERT_EQ(pellorin::storage::SetRefPath(&gone, (fDirectory.Path() + "/vanished").c_str()), B_OK);
    BMessage vanished(MSG_DIRECTORY_CHOSEN);
    vanished.AddRef("refs", &gone);
    Send(&vanished);
    EXPECT_TRUE(IsEnabled("Play")) << "no show started";
    headless::AnswerPanel(fDirectory.Path());
    WaitIdle();
    EXPECT_FALSE(IsEnabled("Play")) << "the waiting Play was kept";
}

class FullScreenTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        OpenWindow();
    }

    // The view's frame is in window coordinates, so adding the window's left and top gives screen
    // coordinates: a view starting 20 below the top of a window at -20 lands on row 0.
    BRect ViewFrameOnScreen()
    {
        EXPECT_TRUE(fWindow->Lock());
        BRect frame = fWindow->FindView("view")->Frame();
        frame.OffsetBy(fWindow->Frame().left, fWindow->Frame().top);
        fWindow->Unlock();
        return frame;
    }
};

TEST_F(FullScreenTest, CommandCoversTheScreenAndRestoresExactly)
{
    int32 bar = fHostWindow->MenuBarHeight();
    ASSERT_EQ(bar, 20) << "the numbers below assume a bar ending at 19";
    Send(MSG_FULL_SCREEN);
    // The window is pushed up by the bar's height, so the bar takes rows -20 to -1, off the
    // screen, and the view fills rows 0 to 767.
    EXPECT_EQ(fHostWindow->Frame(), BRect(0, -20, 1023, 767));
    EXPECT_EQ(ViewFrameOnScreen(), BRect(0, 0, 1023, 767));
    EXPECT_TRUE(IsMarked("Full Screen"));
    EXPECT_EQ(headless::ObscureCursorCount(), 1);

    Send(MSG_FULL_SCREEN);
    EXPECT_EQ(fHostWindow->Frame(), BRect(50, 50, 300, 250));
    EXPECT_FALSE(IsMarked("Full Screen"));
    EXPECT_EQ(headless::ObscureCursorCount(), 2) << "the command hides the cursor both ways";
}

TEST_F(FullScreenTest, ZoomButtonEntersWithoutHidingTheCursorAndLatestFrameIsRestored)
{
    // Resizing first makes the frame to restore differ from the one the window opened with, so
    // going back to the opening frame would fail.
    fHostWindow->UserResize(BRect(100, 80, 500, 400));
    WaitIdle();
    fHostWindow->PressZoomButton();
    WaitIdle();
    EXPECT_EQ(fHostWindow->Frame(), BRect(0, -20, 1023, 767));
    EXPECT_EQ(headless::ObscureCursorCount(), 0);
    fHostWindow->PressZoomButton();
    WaitIdle();
    EXPECT_EQ(fHostWindow->Frame(), BRect(100, 80, 500, 400));
}

TEST_F(FullScreenTest, ScreenNotAtTheOriginIsCoveredToo)
{
    // The screen changes after the window has opened, so the command has to use the frame current
    // when it runs.
    headless::SetScreenFrame(BRect(1024, 0, 2047, 767));
    Send(MSG_FULL_SCREEN);
    EXPECT_EQ(fHostWindow->Frame(), BRect(1024, -20, 2047, 767));
}

class HelpTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        OpenWindow();
        // Set before the assertion below, as TearDown runs even when SetUp fails and removes this
        // path.
        fHelp = ExecutableDirectory() + "/Help.html";
        // The viewer's help path holds B_PATH_NAME_LENGTH bytes with its terminator; beyond
        // that it reports the page missing, which this test cannot tell from a fault.
        ASSERT_LT(fHelp.size(), size_t(B_PATH_NAME_LENGTH))
            << "the test executable's folder is too deep for the help page's path: " << fHelp;
        // A page left by an earlier run would spoil the missing case; removing an absent file is
        // no error.
        std::filesystem::remove(fHelp);
    }
    void TearDown() override
    {
        std::filesystem::remove(fHelp);
        ProgramTest::TearDown();
    }

    std::string fHelp;
};

TEST_F(HelpTest, LooksOnlyBesideTheExecutable)
{
    {
        SCOPED_TRACE("missing, even with one in the working directory");
        TemporaryDirectory elsewhere;
        elsewhere.Write("Help.html", "<html></html>");
        ASSERT_EQ(chdir(elsewhere.Path().c_str()), 0);
        StdoutCapture output;
        Send(MSG_HELP);
        EXPECT_EQ(output.Text(), "Error finding help file, '" + fHelp + "'\n");
        EXPECT_TRUE(headless::LaunchedDocuments().empty());
    }
    {
        SCOPED_TRACE("present");
        // The temporary stream closes at the end of this statement, so the page is complete before
        // the command looks for it.
        std::ofstream(fHelp) << "<html></html>";
        StdoutCapture output;
        Send(MSG_HELP);
        Send(MSG_HELP);
        EXPECT_EQ(output.Text(), "");
        EXPECT_EQ(headless::LaunchedDocuments(), (std::vector<std::string>{fHelp, fHelp}));
    }
    {
        SCOPED_TRACE("a dangling link counts as present");
        // symlink fails if the name already exists, so the real page has to go first.
        std::filesystem::remove(fHelp);
        ASSERT_EQ(symlink("/nonexistent/Help.html", fHelp.c_str()), 0);
        StdoutCapture output;
        Send(MSG_HELP);
        EXPECT_EQ(output.Text(), "");
        // The list keeps growing through the test: two launches from the block above and this one.
        ASSERT_EQ(headless::LaunchedDocuments().size(), 3u);
        EXPECT_EQ(headless::LaunchedDocuments().back(), fHelp);
    }
}

// Not a HelpTest: that fixture removes the help page beside the executable, which the help
// test, running at the same time in another process, relies on.
class AboutTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        OpenWindow();
    }
};

TEST_F(AboutTest, AboutBlocksTheShowUntilOK)
{
    TemporaryDirectory directory;
    directory.Write("a.png", SolidPng(10, 10, 0xff0000));
    directory.Write("b.png", SolidPng(10, 10, 0x0000ff));
    Choose(directory.Path());
    BMessage noDelay(MSG_SET_PERIOD);
    // With no delay between slides a pulse is enough to advance, so an unchanged colour later can
    // only be due to the open box.
    noDelay.AddInt32("period", 0);
    Send(&noDelay);
    Send(MSG_PLAY);
    Pulse();
    uint32 first = CentreColour();

    // Posted directly, then waited for by the alert and not by idleness, since the box stays open
    // until it is answered below.
    fWindow->PostMessage(MSG_ABOUT);
    pellorin::host::AlertParams alert;
    ASSERT_TRUE(headless::WaitForAlert(&alert));
    EXPECT_EQ(alert.title, "about");
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"OK"}));
    EXPECT_EQ(alert.text.rfind("Pellorin", 0), 0u);
    EXPECT_EQ(std::count(alert.text.begin(), alert.text.end(), '\n'), 4);
    EXPECT_EQ(alert.text.back(), '\n');

    headless::AdvanceTime(500000);
    headless::AdvanceTime(500000);
    // A slide that must not come gives no event to wait for, so a wrong one gets 50 ms to show
    // itself.
    usleep(50000);
    EXPECT_EQ(CentreColour(), first) << "no slide advances while the box is open";

    headless::AnswerAlert(0);
    WaitIdle();
    Pulse();
    // The two pictures differ in colour, so a change from the first, whichever it was, means the
    // show moved on.
    EXPECT_NE(CentreColour(), first);
}
