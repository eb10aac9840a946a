// The GTK host's windows: placement of the content area, size hints, presented pixels,
// the user's moves, the close button and the maximize button.
#include "GtkHostFixture.h"

namespace pellorin::host::test {

namespace {

constexpr uint32 kRed = 0xFF0000;
constexpr uint32 kGreen = 0x00FF00;
constexpr uint32 kBlue = 0x0000FF;
constexpr uint32 kYellow = 0xFFFF00;

// Shared by the three suites below, which are aliases of this class, so each test starts with its
// own client, pixels and parameters. A test may change fParams until the window is created from
// them.
class WindowFixture : public GtkHostFixture {
protected:
    void SetUp() override
    {
        GtkHostFixture::SetUp();
        // A skip in the base SetUp() only returns from that function, so it has to be checked here
        // before going on.
        if (IsSkipped())
            return;
        fParams.title = Title();
        // BRect edges are inclusive: 50 to 300 is 251 pixels across and 50 to 250 is 201 down, the
        // {50, 50, 251, 201} the tests wait for.
        fParams.frame = BRect(50, 50, 300, 250);
        fParams.pixels = &fPixels;
    }

    void TearDown() override
    {
        // Null when the test was skipped, since TearDown() still runs then, or when the test
        // destroyed the window itself. Otherwise the window goes on the window thread, like the
        // other calls the tests make on an open window.
        if (fWindow != nullptr) {
            OnWindowThread([&] { fWindow.reset(); });
            PumpFor(20);
        }
    }

    XID Open()
    {
        XID window = 0;
        fWindow = OpenWindow(&fClient, fParams, &window);
        return window;
    }

    // Lets the host's wait for the window manager run out, so that a late report shows.
    static void Settle() { PumpFor(800); }

    FakeWindowClient fClient;
    SharedPixels fPixels;   // the window's front buffer
    WindowParams fParams;
    // Declared after fClient and fPixels, which it was given pointers to, so that it is destroyed
    // before them.
    std::unique_ptr<Window> fWindow;
};

using WindowPlacementGtk = WindowFixture;
using WindowGtk = WindowFixture;
using ZoomGtk = WindowFixture;

TEST_F(WindowPlacementGtk, ContentAreaLiesExactlyOnTheFrameItWasGiven)
{
    XID window = Open();
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(WaitForGeometry(window, {50, 50, 251, 201}));

    // 120 to 419 is 300 pixels and 100 to 339 is 240, both edges counted.
    OnWindowThread([&] { fWindow->SetFrame(BRect(120, 100, 419, 339)); });
    EXPECT_TRUE(WaitForGeometry(window, {120, 100, 300, 240}));

    OnWindowThread([&] { fWindow->Hide(); });
    // Find() returns only viewable windows, so 0 here means that the hide has reached the screen.
    // Without this wait, the search after Show() could still find the window as it was before.
    EXPECT_TRUE(PumpUntil([&] { return fProbe->Find(fParams.title) == 0; }));
    OnWindowThread([&] { fWindow->Show(); });
    window = WaitForWindow(fParams.title);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(WaitForGeometry(window, {120, 100, 300, 240}));

    // A wrong report could arrive well after the geometry is right, so an empty list proves
    // something only after this wait.
    Settle();
    EXPECT_TRUE(fClient.Frames().empty()) << "frames the window set itself came back as the user's";
}

TEST_F(WindowPlacementGtk, SizeLimitsBecomeNormalHintsOnePixelLarger)
{
    // Created step by step instead of through Open(), so that the limits are set before the window
    // is first shown.
    fWindow = fHost->CreateWindow(&fClient, fParams);
    fWindow->SetSizeLimits(250, 10000, 200, 10000);
    fWindow->Show();
    XID window = WaitForWindow(fParams.title);
    ASSERT_NE(window, 0u);
    auto hints = fProbe->NormalHints(window);
    ASSERT_TRUE(hints.has_value());
    // The limits are differences between BRect edges, and the hints count pixels: a width of 250
    // covers 251 pixels, and 10000 becomes 10001.
    EXPECT_EQ(hints->minWidth, 251);
    EXPECT_EQ(hints->minHeight, 201);
    EXPECT_EQ(hints->maxWidth, 10001);
    EXPECT_EQ(hints->maxHeight, 10001);
}

TEST_F(WindowGtk, PresentedPixelsShowBelowTheMenuBar)
{
    int32 bar = fHost->MenuBarHeight();
    fWindow = fHost->CreateWindow(&fClient, fParams);
    fWindow->SetMenuBar(MenuBarModel{{MenuItemModel{1, "File", 0, false, true, false, false, {}, true}}}, bar);
    fWindow->Show();
    XID window = WaitForWindow(fParams.title);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitForGeometry(window, {50, 50, 251, 201}));

    // Red is left only in the rows the menu bar should hide; everything from row bar down is
    // painted blue. Red on the screen would therefore mean that the bar does not cover the
    // content.
    TestPixels pixels(251, 201, kRed);
    pixels.Fill(0, bar, 251, 201 - bar, kBlue);
    pixels.Fill(100, bar + 50, 10, 10, kGreen);
    OnWindowThread([&] { pixels.Present(*fWindow, fPixels, {PixelRect{0, 0, 251, 201}}); });
    // The green square starts at (100, bar + 50) and is 10 wide, so (105, bar + 55) is inside it;
    // the extra 50s are the window's origin on the screen. Once this pixel is green the picture
    // has arrived, and the checks after it can read the screen directly.
    EXPECT_TRUE(PumpUntil([&] { return fProbe->Pixel(50 + 105, 50 + bar + 55) == kGreen; }));
    EXPECT_EQ(fProbe->Pixel(50, 50 + bar), kBlue) << "the first row below the bar";
    EXPECT_EQ(fProbe->Pixel(50 + 250, 50 + 200), kBlue) << "the last pixel of the content";
    EXPECT_NE(fProbe->Pixel(50 + 200, 50 + bar - 1), kRed) << "the bar covers the rows under it";

    // Two areas change and are presented together.
    TestPixels changed = pixels;
    changed.Fill(0, bar, 20, 20, kYellow);
    changed.Fill(200, 150, 20, 20, kYellow);
    // One call carries both areas, and the wait below needs both to be yellow at the same time.
    OnWindowThread([&] {
        changed.Present(*fWindow, fPixels, {PixelRect{0, bar, 20, 20}, PixelRect{200, 150, 20, 20}});
    });
    EXPECT_TRUE(PumpUntil([&] {
        return fProbe->Pixel(50 + 5, 50 + bar + 5) == kYellow && fProbe->Pixel(50 + 210, 50 + 160) == kYellow;
    }));
    // Column 25 is just right of the first area, which ends at 19, and column 190 is left of the
    // second, which starts at 200. With the green square, they show that pixels outside the two
    // areas kept their colours.
    EXPECT_EQ(fProbe->Pixel(50 + 25, 50 + bar + 5), kBlue);
    EXPECT_EQ(fProbe->Pixel(50 + 190, 50 + 160), kBlue);
    EXPECT_EQ(fProbe->Pixel(50 + 105, 50 + bar + 55), kGreen);
}

TEST_F(WindowGtk, UserMovesAndResizesAreReportedOnce)
{
    XID window = Open();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitForGeometry(window, {50, 50, 251, 201}));
    // Lets anything caused by opening the window arrive first, so that the count below belongs to
    // the user's move alone.
    Settle();

    fProbe->MoveResize(window, {200, 150, 300, 220});
    EXPECT_TRUE(PumpUntil([&] { return !fClient.Frames().empty(); }));
    // The first report ends the wait above; this one gives a duplicate time to show up.
    Settle();
    ASSERT_EQ(fClient.Frames().size(), 1u);
    // Size becomes inclusive edges again: 200 + 300 - 1 = 499 and 150 + 220 - 1 = 369.
    EXPECT_EQ(fClient.Frames().back(), BRect(200, 150, 499, 369));
}

TEST_F(WindowGtk, CloseButtonAsksTheWindowAndLeavesItOpen)
{
    XID window = Open();
    ASSERT_NE(window, 0u);
    fProbe->RequestClose(window);
    EXPECT_TRUE(PumpUntil([&] { return fClient.Closes() == 1; }));
    // Gives a window that wrongly closes by itself the time to disappear before the check.
    PumpFor(100);
    EXPECT_NE(fProbe->Find(fParams.title), 0u);

    OnWindowThread([&] { fWindow.reset(); });
    EXPECT_TRUE(PumpUntil([&] { return fProbe->Find(fParams.title) == 0; }));
}

TEST_F(ZoomGtk, MaximizeButtonZoomsInsteadOfMaximizing)
{
    // The request is a message to the root window, which has no effect unless a window manager
    // picks it up.
    if (!fProbe->HasWindowManager())
        GTEST_SKIP() << "maximizing needs a window manager";
    XID window = Open();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitForGeometry(window, {50, 50, 251, 201}));
    Settle();

    fProbe->RequestMaximize(window);
    EXPECT_TRUE(PumpUntil([&] { return fClient.Zooms() == 1; }));
    // Waits for the old geometry instead of reading it once, so a window that is maximized for a
    // moment passes as long as it comes back.
    EXPECT_TRUE(WaitForGeometry(window, {50, 50, 251, 201}));
    Settle();
    EXPECT_TRUE(fClient.Frames().empty()) << "the maximized frame was reported";
}

TEST_F(ZoomGtk, MaximizingAWindowThatCannotZoomIsAFrameChange)
{
    if (!fProbe->HasWindowManager())
        GTEST_SKIP() << "maximizing needs a window manager";
    // Must be set before Open(), which creates the window from fParams.
    fParams.zoomable = false;
    XID window = Open();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitForGeometry(window, {50, 50, 251, 201}));
    Settle();

    fProbe->RequestMaximize(window);
    ASSERT_TRUE(PumpUntil([&] { return !fClient.Frames().empty(); }));
    // The maximized size depends on the screen and the window manager, so it is read from the
    // server and turned into inclusive edges: 1000 pixels from x = 0 would end at 999.
    X11Probe::Geometry maximized = fProbe->ClientGeometry(window);
    EXPECT_GT(maximized.width, 251);
    EXPECT_EQ(fClient.Frames().back(),
        BRect(maximized.x, maximized.y, maximized.x + maximized.width - 1, maximized.y + maximized.height - 1));
    EXPECT_EQ(fClient.Zooms(), 0);
}

}   // namespace

}   // namespace pellorin::host::test
