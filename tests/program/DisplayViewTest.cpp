// The picture view: where pictures and captions land, what toggling and resizing repaint,
// and that pulses become ticks.
#include <gtest/gtest.h>

#include <Bitmap.h>
#include <Message.h>
#include <Window.h>

#include <LooperTestAccess.h>
#include <host/headless/HeadlessTestControl.h>

#include <cstring>
#include <mutex>

#include "DisplayView.h"
#include "MessageCodes.h"

namespace headless = pellorin::headless;

namespace {

// A bitmap whose pixel colour tells its quadrant: red left-top, green right-top, blue
// left-bottom, white right-bottom (split at the middle of each side).
BBitmap* QuadrantBitmap(int width, int height)
{
    // The right and bottom edges of a BRect are inclusive, so a 100 x 50 picture needs the
    // rectangle (0, 0, 99, 49).
    BBitmap* bitmap = new BBitmap(BRect(0, 0, width - 1, height - 1), B_RGB32);
    for (int y = 0; y < height; y++) {
        // Rows are stepped by BytesPerRow() and not by width * 4, since a bitmap may pad its rows.
        uint32* row = reinterpret_cast<uint32*>(static_cast<uint8*>(bitmap->Bits()) + y * bitmap->BytesPerRow());
        for (int x = 0; x < width; x++) {
            bool right = x >= width / 2, bottom = y >= height / 2;
            row[x] = !bottom ? (right ? 0x00ff00 : 0xff0000) : (right ? 0xffffff : 0x0000ff);
        }
    }
    return bitmap;
}

// The picture view; while marking, each Draw ends by filling the whole view magenta, which
// the update's clip keeps to exactly what the update repaints.
class MarkingView : public CDisplayView {
public:
    using CDisplayView::CDisplayView;
    void Draw(BRect updateRect) override
    {
        CDisplayView::Draw(updateRect);
        if (marking) {
            rgb_color high = HighColor();
            SetHighColor(255, 0, 255);
            FillRect(Bounds());
            SetHighColor(high);
        }
    }
    bool marking = false;   // read and written with the window locked
};

constexpr uint32 kMarked = 0xff00ff;

// A window holding only the picture view at its origin, recording the ticks it gets.
class ViewWindow : public BWindow {
public:
    explicit ViewWindow(BRect frame) : BWindow(frame, "view test", B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0)
    {
        view = new MarkingView(Bounds());
        AddChild(view);
    }
    void MessageReceived(BMessage* message) override
    {
        if (message->what == MSG_TICK) {
            std::lock_guard<std::mutex> guard(lock);
            ticks++;
        } else {
            BWindow::MessageReceived(message);
        }
    }
    MarkingView* view;
    std::mutex lock;
    int ticks = 0;
};

class DisplayViewTest : public ::testing::Test {
protected:
    void Open(BRect frame)
    {
        headless::Reset();
        fWindow = new ViewWindow(frame);
        fId = LooperIdOf(fWindow);
        fWindow->Show();
        fHost = headless::WaitForWindow("view test");
        ASSERT_NE(fHost, nullptr);
        WaitIdle();
    }
    void TearDown() override
    {
        if (fWindow != nullptr) {
            fWindow->PostMessage(B_QUIT_REQUESTED);
            EXPECT_TRUE(WaitUntilGone(fId));
        }
    }
    void WaitIdle() { ASSERT_TRUE(WaitUntilIdle(fWindow)); }

    // Runs f on the window's data with the window locked, then lets it repaint.
    template<typename F> void WithView(F f)
    {
        ASSERT_TRUE(fWindow->Lock());
        f(fWindow->view);
        fWindow->Unlock();
        WaitIdle();
    }

    // The mask drops the top byte, so colours compare as plain 0xRRGGBB.
    uint32 Pixel(int x, int y) { return fHost->Snapshot().At(x, y) & 0xffffff; }

    // Whether any pixel in [x0, x1] x [y0, y1] is white-ish (the caption's colour).
    bool AnyLight(int x0, int y0, int x1, int y1)
    {
        // One snapshot serves the whole scan, so every pixel comes from the same frame.
        auto image = fHost->Snapshot();
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++) {
                uint32 p = image.At(x, y);
                // All three channels must exceed 128, so the red, green and blue quadrants do not
                // count as light. The white quadrant does, so the searched areas have to stay
                // clear of the picture.
                if (((p >> 16) & 0xff) > 128 && ((p >> 8) & 0xff) > 128 && (p & 0xff) > 128)
                    return true;
            }
        return false;
    }

    ViewWindow* fWindow = nullptr;
    int64 fId = 0;
    headless::TestWindowHandle* fHost = nullptr;
};

}   // namespace

TEST_F(DisplayViewTest, EmptyViewDrawsNothingButBlack)
{
    Open(BRect(0, 0, 399, 299));
    bool shown = false;
    WithView([&](CDisplayView* view) { shown = view->IsNameDisplayed(); });
    EXPECT_TRUE(shown);
    EXPECT_EQ(Pixel(200, 150), 0u);
    // The frame's edges are inclusive: the view is 400 x 300 pixels and this is its last one.
    EXPECT_EQ(Pixel(399, 299), 0u);
}

TEST_F(DisplayViewTest, PictureIsCentredAtItsNaturalSize)
{
    Open(BRect(0, 0, 399, 299));
    char name[] = "beach.jpg";
    WithView([&](CDisplayView* view) { view->SetBitmap(QuadrantBitmap(100, 50), name); });
    // Bounds (0, 0, 399, 299) and a bitmap of (0, 0, 99, 49): origin (150, 125).
    EXPECT_EQ(Pixel(150, 125), 0xff0000u);
    // The pixels just outside are black, which pins all four edges: columns 150 to 249 (150 + 99)
    // and rows 125 to 174 (125 + 49).
    EXPECT_EQ(Pixel(149, 125), 0u);
    EXPECT_EQ(Pixel(150, 124), 0u);
    EXPECT_EQ(Pixel(249, 174), 0xffffffu);
    EXPECT_EQ(Pixel(250, 174), 0u);
    EXPECT_EQ(Pixel(249, 175), 0u);
}

TEST_F(DisplayViewTest, HalfPixelOriginLandsOnWholePixelsUnsmoothed)
{
    Open(BRect(0, 0, 400, 300));   // origin (150.5, 125.5)
    WithView([&](CDisplayView* view) { view->SetBitmap(QuadrantBitmap(100, 50), nullptr); });
    auto image = fHost->Snapshot();
    // Row 140 crosses the upper half of the picture, so only black, red and green may appear. A
    // smoothed edge would give a mixture such as 0x800000.
    int first = -1, last = -1;
    for (int x = 140; x < 260; x++) {
        uint32 p = image.At(x, 140) & 0xffffff;
        EXPECT_TRUE(p == 0 || p == 0xff0000 || p == 0x00ff00) << "a smoothed pixel at x " << x << ": " << std::hex << p;
        if (p != 0 && first < 0)
            first = x;
        if (p != 0)
            last = x;
    }
    // The half pixel may round either way, but the width may not change: columns 150 to 249 or 151
    // to 250.
    EXPECT_TRUE(first == 150 || first == 151) << first;
    EXPECT_EQ(last - first + 1, 100) << "the picture keeps its natural width";
}

TEST_F(DisplayViewTest, LargerPictureIsCutEquallyAroundTheCentre)
{
    Open(BRect(0, 0, 399, 299));   // a 1000 x 800 bitmap goes to (-300, -250)
    WithView([&](CDisplayView* view) { view->SetBitmap(QuadrantBitmap(1000, 800), nullptr); });
    // The four pixels around the centre each show a different quadrant, so a shift by a single
    // pixel in either direction would change at least one of them.
    EXPECT_EQ(Pixel(199, 149), 0xff0000u);   // picture pixel (499, 399)
    EXPECT_EQ(Pixel(200, 149), 0x00ff00u);   // (500, 399)
    EXPECT_EQ(Pixel(199, 150), 0x0000ffu);   // (499, 400)
    EXPECT_EQ(Pixel(200, 150), 0xffffffu);   // (500, 400)
    EXPECT_EQ(Pixel(0, 0), 0xff0000u);
}

TEST_F(DisplayViewTest, CaptionSitsAtTheBottomRightAndToggleRepaintsOnlyIt)
{
    Open(BRect(0, 0, 399, 299));
    char name[] = "a-rather-long-name.png";
    float sw = 0;
    WithView([&](CDisplayView* view) {
        view->SetBitmap(QuadrantBitmap(20, 20), name);
        sw = view->StringWidth(name);
    });
    // The checks below need a real width: with sw at 0, left would be 389 and the search for the
    // caption would cover a single column.
    ASSERT_GT(sw, 40);
    // The pen at (399 - 10 - sw, 289): the text's baseline, right end 10 left of the edge.
    int left = int(399 - 10 - sw);
    // The search reaches 14 pixels above the baseline and 2 below it, to take in the letters'
    // height.
    EXPECT_TRUE(AnyLight(left, 289 - 14, 389, 291)) << "the caption is drawn";
    EXPECT_FALSE(AnyLight(392, 250, 399, 299)) << "nothing right of the caption";
    EXPECT_FALSE(AnyLight(0, 250, left - 3, 299)) << "nothing left of the caption";

    // Taken before the toggle, so that the later comparison proves it reached the screen in
    // exactly one present.
    int presents = fHost->PresentCount();
    WithView([&](CDisplayView* view) { view->ToggleNameDisplay(); });
    EXPECT_FALSE(AnyLight(left, 289 - 14, 389, 291)) << "the caption is hidden";
    EXPECT_EQ(Pixel(199, 149), 0xff0000u) << "the picture stays";
    EXPECT_EQ(fHost->PresentCount(), presents + 1);
    // Only the caption rectangle (399 - 15 - sw, 259, 394, 294) was repainted: what went to
    // the screen lies inside it (and covered the caption, which no longer shows).
    pellorin::host::PixelRect area = fHost->LastPresentedArea();
    EXPECT_GE(area.x, int(399 - 15 - sw));
    EXPECT_GE(area.y, 259);
    // PixelRect holds a width where BRect holds an inclusive edge, so the last covered column is x
    // + width - 1. The limit 394 is 5 right of the text's end at 389.
    EXPECT_LE(area.x + area.width - 1, 394);
    EXPECT_LE(area.y + area.height - 1, 294);
    EXPECT_GT(area.width, 0);

    bool shown = true;
    WithView([&](CDisplayView* view) {
        view->ToggleNameDisplay();
        shown = view->IsNameDisplayed();
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(AnyLight(left, 289 - 14, 389, 291)) << "toggled twice, the caption is back";
}

// A new picture and its caption are drawn in one update, and reach the screen in one
// present: no frame may show the picture without its name.
TEST_F(DisplayViewTest, APictureAndItsCaptionArePresentedAsOne)
{
    Open(BRect(0, 0, 399, 299));
    char name[] = "a.jpg";
    int presents = fHost->PresentCount();
    WithView([&](CDisplayView* view) { view->SetBitmap(QuadrantBitmap(20, 20), name); });
    EXPECT_TRUE(AnyLight(340, 275, 389, 291)) << "the caption is drawn";
    EXPECT_EQ(fHost->PresentCount(), presents + 1);
    // The picture covers (190, 140) to (209, 159); the caption ends near (389, 289).
    pellorin::host::PixelRect area = fHost->LastPresentedArea();
    EXPECT_LE(area.x, 190);
    EXPECT_LE(area.y, 140);
    EXPECT_GE(area.x + area.width - 1, 389);
    EXPECT_GE(area.y + area.height - 1, 289);
}

TEST_F(DisplayViewTest, ResizeRepaintsTheMovedPictureAndCaption)
{
    Open(BRect(0, 0, 400, 300));
    char name[] = "x.png";
    WithView([&](CDisplayView* view) { view->SetBitmap(QuadrantBitmap(100, 50), name); });
    // The resize comes from the host and does not go through WithView, so the test has to wait for
    // the repaint itself.
    fHost->UserResize(BRect(0, 0, 500, 300));
    WaitIdle();
    // The picture moved from (150.5, 125.5) to (200.5, 125.5): its old place is black
    // again and the new one shows it.
    EXPECT_EQ(Pixel(160, 130), 0u);
    // Both points lie a little inside the picture's new place, columns 200 to 299 or 201 to 300,
    // so they hold whichever way the half pixel rounds.
    EXPECT_EQ(Pixel(210, 130), 0xff0000u);
    EXPECT_EQ(Pixel(298, 173), 0xffffffu);
    EXPECT_TRUE(AnyLight(440, 270, 495, 292)) << "the caption moved to the new corner";
    EXPECT_FALSE(AnyLight(340, 255, 396, 296)) << "the old caption is gone";
}

// What a resize repaints: where the picture and the caption were and where they go, measured
// from the last size the view knew (also when it learnt it without a picture), plus what the
// window uncovers, and nothing else.
TEST_F(DisplayViewTest, ResizeRepaintsTheOldAndNewPictureAndCaptionRectangles)
{
    struct Size {
        float width, height;   // right minus left of the bounds
    };
    struct Case {
        const char* name;
        Size open;
        bool pictureAtOpen;
        std::vector<Size> resizesBefore;   // then the picture is set, if not yet
        bool picture;
        Size last;
    };
    const Case cases[] = {
        {"grown to the right", {400, 300}, true, {}, true, {500, 300}},
        {"shrunk both ways", {500, 350}, true, {}, true, {400, 300}},
        {"grown without a picture", {400, 300}, false, {}, false, {500, 340}},
        {"after a resize made without a picture", {400, 300}, false, {{500, 300}}, true, {600, 320}},
    };
    char name[] = "a-caption.png";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (fWindow != nullptr)
            TearDown();
        Open(BRect(0, 0, c.open.width, c.open.height));
        if (c.pictureAtOpen)
            WithView([&](CDisplayView* view) { view->SetBitmap(QuadrantBitmap(100, 50), name); });
        Size previous = c.open;
        for (const Size& size : c.resizesBefore) {
            fHost->UserResize(BRect(0, 0, size.width, size.height));
            WaitIdle();
            previous = size;
        }
        if (c.picture && !c.pictureAtOpen)
            WithView([&](CDisplayView* view) { view->SetBitmap(QuadrantBitmap(100, 50), name); });
        float sw = 0;
        WithView([&](CDisplayView* view) {
            sw = view->StringWidth(name);
            fWindow->view->marking = true;
        });
        fHost->UserResize(BRect(0, 0, c.last.width, c.last.height));
        WaitIdle();
        WithView([&](CDisplayView*) { fWindow->view->marking = false; });

        // The picture's rectangle (bounds (0, 0, 99, 49)) and the caption's for each size.
        std::vector<BRect> repainted;
        if (c.picture) {
            for (const Size& size : {previous, c.last}) {
                repainted.push_back(
                    BRect(0, 0, 99, 49).OffsetByCopy(size.width * 0.5f - 49.5f, size.height * 0.5f - 24.5f));
                repainted.push_back(BRect(size.width - 15 - sw, size.height - 40, size.width - 5, size.height - 5));
            }
        }
        // The uncovered strips (and the edge next to them) may be repainted too.
        auto inStrip = [&](int x, int y) {
            return (previous.width != c.last.width && x >= std::min(previous.width, c.last.width) - 1)
                || (previous.height != c.last.height && y >= std::min(previous.height, c.last.height) - 1);
        };
        headless::TestWindowHandle::Image image = fHost->Snapshot();
        int wrong = 0;
        for (int y = 0; y <= int(c.last.height); y++) {
            for (int x = 0; x <= int(c.last.width); x++) {
                bool marked = (image.At(x, y) & 0xffffff) == kMarked;
                // A pixel wholly inside a rectangle must be repainted; one more than a
                // pixel away from all of them must not, unless uncovered.
                bool inside = false, near = false;
                for (const BRect& r : repainted) {
                    inside |= x >= r.left && x + 1 <= r.right + 1 && y >= r.top && y + 1 <= r.bottom + 1;
                    near |= x >= r.left - 1 && x <= r.right + 1 && y >= r.top - 1 && y <= r.bottom + 1;
                }
                if ((inside && !marked) || (!near && !inStrip(x, y) && marked)) {
                    if (wrong++ < 5)
                        ADD_FAILURE() << "(" << x << ", " << y << ") " << (marked ? "repainted" : "not repainted");
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(DisplayViewTest, SetBitmapWithoutNameClearsTheCaptionAndLongNamesAreKept)
{
    Open(BRect(0, 0, 399, 299));
    char longName[256];
    memset(longName, 'w', 255);
    longName[255] = '\0';
    float wholeWidth = 0, emptyWidth = -1;
    WithView([&](CDisplayView* view) {
        // At more than 1275 pixels the caption is far wider than the view. Its pen lies left of
        // -886 (399 - 10 - 1275), so only the tail of the name shows, and the search starts at
        // column 0.
        view->SetBitmap(QuadrantBitmap(10, 10), longName);
        wholeWidth = view->StringWidth(longName);
    });
    EXPECT_TRUE(AnyLight(0, 270, 389, 291)) << "a 255-character caption is drawn";
    WithView([&](CDisplayView* view) {
        view->SetBitmap(QuadrantBitmap(10, 10), nullptr);
        emptyWidth = view->StringWidth("");
    });
    EXPECT_GT(wholeWidth, 255 * 5);
    EXPECT_EQ(emptyWidth, 0);
    EXPECT_FALSE(AnyLight(0, 250, 399, 299)) << "no name, no caption";
}

TEST_F(DisplayViewTest, EveryPulseBecomesOneTick)
{
    Open(BRect(0, 0, 399, 299));
    for (int i = 0; i < 3; i++) {
        // Half a second per step, with a wait after each, so that one pulse is handled before the
        // next is due.
        headless::AdvanceTime(500000);
        WaitIdle();
    }
    std::lock_guard<std::mutex> guard(fWindow->lock);
    EXPECT_EQ(fWindow->ticks, 3);
}
