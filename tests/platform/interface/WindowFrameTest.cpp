// The window's frame: exact at once after MoveTo and ResizeTo, kept within the size
// limits, followed by the views, reported by the desktop, zoomed and closed.
#include "WindowFixture.h"

#include <Screen.h>

#include "LooperTestAccess.h"

namespace headless = pellorin::headless;

namespace {

class WindowFrameTest : public WindowTest {
protected:
    // Builds the window without showing it, so a test can still set limits before Open. The view
    // leaves the top 20 units free and follows all sides; the window owns it, so fView is good
    // only while the window lives.
    void Make(uint32 flags = 0)
    {
        fWindow = new RecordingWindow(BRect(50, 50, 300, 250), flags);
        fView = new RecordingView(BRect(0, 20, 250, 200), B_FOLLOW_ALL_SIDES, B_WILL_DRAW | B_FRAME_EVENTS, kBlue);
        fWindow->AddChild(fView);
    }

    RecordingView* fView = nullptr;
};

TEST_F(WindowFrameTest, MoveToAndResizeToAreExactAtOnce)
{
    Make();
    Open();
    BRect afterMove;
    BRect afterResize;
    BRect viewAfterResize;
    // The frames are read on the window's thread straight after each call, so they must be right
    // before the desktop can have reported anything back.
    OnWindowThread([&] {
        fWindow->MoveTo(100, 80);
        afterMove = fWindow->Frame();
        fWindow->ResizeTo(400, 300);
        afterResize = fWindow->Frame();
        viewAfterResize = fView->Frame();
    });
    // The move keeps the size of 250 x 200: 100 + 250 = 350 and 80 + 200 = 280. After the resize
    // the far corner is 100 + 400 = 500 and 80 + 300 = 380.
    EXPECT_EQ(afterMove, BRect(100, 80, 350, 280));
    EXPECT_EQ(afterResize, BRect(100, 80, 500, 380));
    EXPECT_EQ(fWindow->Bounds(), BRect(0, 0, 400, 300));
    EXPECT_EQ(viewAfterResize, BRect(0, 20, 400, 300));
    ASSERT_EQ(fView->Resizes().size(), 1u);
    // The view begins at 20, so its height is 300 - 20 = 280.
    EXPECT_EQ(fView->Resizes()[0], BPoint(400, 280));
    EXPECT_EQ(fHost->Frame(), BRect(100, 80, 500, 380));

    // The exposed area is painted; what was there already is not drawn again.
    headless::TestWindowHandle::Image image = fHost->Snapshot();
    // Edges are inclusive, so a width of 400 covers 401 pixels.
    ASSERT_EQ(image.width, 401);
    EXPECT_EQ(image.At(400, 300), 0x0000ffu);
    EXPECT_EQ(image.At(300, 100), 0x0000ffu);
    // The first draw is the one from opening the window, the second the one from the resize.
    ASSERT_EQ(fView->Draws().size(), 2u);
    EXPECT_EQ(fView->Draws()[1], BRect(0, 0, 400, 280));   // bounding box of the two strips
}

TEST_F(WindowFrameTest, ResizesStayWithinTheSizeLimits)
{
    Make();
    fWindow->SetSizeLimits(250, 1000, 200, 800);
    Open();
    float limits[4];
    fHost->GetSizeLimits(&limits[0], &limits[1], &limits[2], &limits[3]);
    EXPECT_EQ(limits[0], 250);
    EXPECT_EQ(limits[1], 1000);
    EXPECT_EQ(limits[2], 200);
    EXPECT_EQ(limits[3], 800);

    BRect small;
    BRect large;
    OnWindowThread([&] {
        fWindow->ResizeTo(100, 100);
        small = fWindow->Frame();
        fWindow->ResizeBy(5000, 5000);
        large = fWindow->Frame();
    });
    // 100 x 100 is raised to the minimum of 250 x 200, which puts the far corner at (300, 250).
    EXPECT_EQ(small, BRect(50, 50, 300, 250));
    // 250 + 5000 and 200 + 5000 are cut to 1000 and 800, giving 50 + 1000 = 1050 and 50 + 800 =
    // 850.
    EXPECT_EQ(large, BRect(50, 50, 1050, 850));
    EXPECT_EQ(fHost->Frame(), large);
}

TEST_F(WindowFrameTest, TheDesktopsFrameReachesTheViews)
{
    Make();
    Open();
    // Here the change starts on the desktop's side and must travel to the window and on to its
    // views. The new size is 500 - 60 = 440 by 400 - 70 = 330, and the view gets 330 - 20 = 310 of
    // that height.
    fHost->UserResize(BRect(60, 70, 500, 400));
    WaitIdle();
    EXPECT_EQ(fWindow->Frame(), BRect(60, 70, 500, 400));
    EXPECT_EQ(fView->Frame(), BRect(0, 20, 440, 330));
    ASSERT_EQ(fView->Resizes().size(), 1u);
    EXPECT_EQ(fView->Resizes()[0], BPoint(440, 310));
    EXPECT_EQ(fHost->Frame(), BRect(60, 70, 500, 400));
    // This point lies outside the old window of 250 x 200, so blue here shows that the new area
    // was painted.
    EXPECT_EQ(fHost->Snapshot().At(430, 320), 0x0000ffu);
}

TEST_F(WindowFrameTest, ZoomProposesTheScreenAndTheBaseTakesIt)
{
    // The screen is set before the window opens, and its inclusive frame gives the proposed size
    // of 799 x 599.
    headless::SetScreenFrame(BRect(0, 0, 799, 599));
    Make();
    Open();
    EXPECT_EQ(BScreen(fWindow).Frame(), BRect(0, 0, 799, 599));

    fHost->PressZoomButton();
    WaitIdle();
    std::vector<RecordingWindow::ZoomCall> zooms = fWindow->ZoomCalls();
    ASSERT_EQ(zooms.size(), 1u);
    EXPECT_EQ(zooms[0].origin, BPoint(0, 0));
    EXPECT_EQ(zooms[0].width, 799);
    EXPECT_EQ(zooms[0].height, 599);
    EXPECT_EQ(fWindow->Frame(), BRect(0, 0, 799, 599));
    EXPECT_EQ(fHost->Frame(), BRect(0, 0, 799, 599));

    BRect back;
    // Counting the frames told so far separates those of the way back from the earlier ones.
    size_t toldBefore = fHost->FramesTold().size();
    OnWindowThread([&] {
        // The qualified call skips the recording override and goes straight to the base, which
        // must set place and size in one step.
        fWindow->BWindow::Zoom(BPoint(50, 50), 250, 200);
        back = fWindow->Frame();
    });
    EXPECT_EQ(back, BRect(50, 50, 300, 250));
    // The way back is one frame: no new place at the screen's size in between.
    std::vector<BRect> told = fHost->FramesTold();
    ASSERT_EQ(told.size(), toldBefore + 1);
    EXPECT_EQ(told.back(), BRect(50, 50, 300, 250));
}

TEST_F(WindowFrameTest, CloseButtonDestroysTheWindowUnlessItRefuses)
{
    Make();
    Open();
    // The refusal must leave the window open and listed, even once all pending work is done.
    fWindow->allowQuit = false;
    fHost->PressCloseButton();
    WaitIdle();
    EXPECT_EQ(headless::Windows().size(), 1u);

    // CloseWindow needs a window that agrees to quit. It also clears fWindow, so TearDown has
    // nothing left to close.
    fWindow->allowQuit = true;
    ASSERT_TRUE(CloseWindow());
    EXPECT_TRUE(headless::Windows().empty());
}

}   // namespace
