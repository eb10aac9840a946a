// A program window on the GTK host whose Draw is slow: the main thread keeps painting the
// last whole frame and answering meanwhile.
#include <gtk/gtk.h>

#include <AppDefs.h>
#include <View.h>
#include <Window.h>

#include <atomic>
#include <chrono>
#include <future>

#include "GtkHostFixture.h"
#include "LooperTestAccess.h"

namespace pellorin::host::test {

namespace {

constexpr uint32 kRed = 0xFF0000;
constexpr uint32 kGreen = 0x00FF00;

// Fills itself with its colour; with block set, then waits for the test to let it go.
class LatchedView : public BView {
public:
    explicit LatchedView(BRect frame) : BView(frame, "latched", B_FOLLOW_ALL_SIDES, B_WILL_DRAW)
    {
        SetViewColor(0, 0, 0);
    }

    void Draw(BRect) override
    {
        uint32 c = colour;
        SetHighColor(uchar(c >> 16), uchar(c >> 8), uchar(c));
        FillRect(Bounds());
        if (block.exchange(false)) {
            entered.set_value();
            stillDrawing = true;
            released.wait_for(std::chrono::seconds(30));
            stillDrawing = false;
        }
    }

    std::atomic<uint32> colour = kRed;
    std::atomic<bool> block = false;
    std::atomic<bool> stillDrawing = false;
    std::promise<void> entered;
    std::shared_future<void> released;
};

int CountPaint(GtkWidget*, cairo_t*, void* count)
{
    ++*static_cast<std::atomic<int>*>(count);
    return FALSE;
}

using SlowDrawGtk = GtkHostFixture;

TEST_F(SlowDrawGtk, TheMainThreadPaintsThePreviousFrameWhileADrawWaits)
{
    const std::string title = Title();
    auto* window = new BWindow(BRect(60, 60, 259, 209), title.c_str(), B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0);
    auto* view = new LatchedView(BRect(0, 0, 199, 149));
    std::promise<void> release;
    view->released = release.get_future().share();
    window->AddChild(view);
    const int64 windowId = LooperIdOf(window);
    window->Show();
    XID xid = WaitForWindow(title);
    ASSERT_NE(xid, 0u);
    ASSERT_TRUE(PumpUntil([&] { return fProbe->Pixel(60 + 100, 60 + 75) == kRed; }));
    GtkWidget* toplevel = FindToplevel(title);
    ASSERT_NE(toplevel, nullptr);
    std::atomic<int> paints = 0;
    g_signal_connect_after(toplevel, "draw", G_CALLBACK(CountPaint), &paints);

    // The next Draw fills the back buffer green and then waits.
    view->colour = kGreen;
    view->block = true;
    std::future<void> entered = view->entered.get_future();
    ASSERT_TRUE(window->Lock());
    view->Invalidate();
    window->Unlock();
    ASSERT_TRUE(PumpUntil([&] { return entered.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));

    // An expose now is painted at once, from the last whole frame.
    const int before = paints;
    gdk_window_invalidate_rect(gtk_widget_get_window(toplevel), nullptr, TRUE);
    const bool painted = PumpUntil([&] { return paints > before; });
    const bool drawWasHeld = view->stillDrawing;
    const uint32 shown = fProbe->Pixel(60 + 100, 60 + 75);
    release.set_value();
    EXPECT_TRUE(painted) << "the expose was not painted";
    EXPECT_TRUE(drawWasHeld) << "the expose was painted only once the Draw returned";
    EXPECT_EQ(shown, kRed);

    // Once the Draw returns, its frame reaches the screen.
    EXPECT_TRUE(PumpUntil([&] { return fProbe->Pixel(60 + 100, 60 + 75) == kGreen; }));
    window->PostMessage(B_QUIT_REQUESTED);
    EXPECT_TRUE(PumpUntil([&] { return WaitUntilGone(windowId, 0); }));
    PumpFor(20);
}

}   // namespace

}   // namespace pellorin::host::test
