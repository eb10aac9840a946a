// Updates: what Invalidate marks is filled with the view colour, drawn and presented.
#include "WindowFixture.h"

#include <Bitmap.h>

#include <cstring>

namespace headless = pellorin::headless;
namespace host = pellorin::host;

namespace {

constexpr uint32 kRed = 0xff0000;

class WindowUpdateTest : public WindowTest {
protected:
    // A window of 251 x 201 pixels with one view filling it below a 20-pixel strip.
    void Make(rgb_color viewColor, uint32 flags = B_WILL_DRAW)
    {
        fWindow = new RecordingWindow(BRect(50, 50, 300, 250));
        fView = new RecordingView(BRect(0, 20, 250, 200), B_FOLLOW_ALL_SIDES, flags, viewColor);
        fWindow->AddChild(fView);
    }

    // Pixels of the snapshot with this colour.
    static int32 Count(const headless::HeadlessWindow::Image& image, uint32 colour)
    {
        int32 count = 0;
        for (int32 y = 0; y < image.height; y++) {
            for (int32 x = 0; x < image.width; x++)
                count += image.At(x, y) == colour ? 1 : 0;
        }
        return count;
    }

    RecordingView* fView = nullptr;
};

TEST_F(WindowUpdateTest, FillsWithTheViewColourThenDraws)
{
    Make(kBlue);
    BView* plain = new BView(BRect(100, 100, 120, 120), "plain", B_FOLLOW_NONE, 0);
    fView->AddChild(plain);
    fView->onDraw = [](BView* view) {
        view->SetHighColor(255, 0, 0);
        view->FillRect(BRect(10, 10, 19, 19));
        view->StrokeRect(BRect(30, 30, 39, 39));
    };
    Open();

    ASSERT_EQ(fView->Draws().size(), 1u);
    EXPECT_EQ(fView->Draws()[0], fView->Bounds());
    headless::HeadlessWindow::Image image = fHost->Snapshot();
    ASSERT_EQ(image.width, 251);
    ASSERT_EQ(image.height, 201);
    // View coordinates start 20 rows down.
    EXPECT_EQ(image.At(5, 25), 0x0000ffu);
    EXPECT_EQ(image.At(10, 30), kRed);
    EXPECT_EQ(image.At(19, 39), kRed);
    EXPECT_EQ(image.At(20, 40), 0x0000ffu);
    EXPECT_EQ(image.At(30, 50), kRed);
    EXPECT_EQ(image.At(39, 55), kRed);
    EXPECT_EQ(image.At(35, 55), 0x0000ffu);   // a stroke leaves the inside alone
    EXPECT_EQ(image.At(40, 55), 0x0000ffu);
    EXPECT_EQ(Count(image, kRed), 100 + 36);
    // A view that does not draw is not filled: its parent's colour shows through.
    EXPECT_EQ(image.At(110, 130), 0x0000ffu);
}

TEST_F(WindowUpdateTest, InvalidatesMakeOneUpdateOfTheMarkedArea)
{
    Make(kBlack);
    std::atomic<uint32> colour = kRed;
    fView->onDraw = [&colour](BView* view) {
        uint32 c = colour;
        view->SetHighColor(uchar(c >> 16), uchar(c >> 8), uchar(c));
        view->FillRect(view->Bounds());
    };
    Open();
    ASSERT_EQ(Count(fHost->Snapshot(), kRed), 251 * 181);
    int32 presents = fHost->PresentCount();

    colour = 0x00ff00;
    OnWindowThread([this] {
        fView->Invalidate(BRect(10, 20, 29, 39));
        fView->Invalidate(BRect(15, 25, 20, 30));
        fView->Invalidate(BRect(10, 20, 29, 39));
    });

    std::vector<BRect> draws = fView->Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1], BRect(10, 20, 29, 39));
    EXPECT_EQ(fHost->PresentCount(), presents + 1);
    host::PixelRect area = fHost->LastPresentedArea();
    EXPECT_EQ(area.x, 10);
    EXPECT_EQ(area.y, 40);
    EXPECT_EQ(area.width, 20);
    EXPECT_EQ(area.height, 20);
    headless::HeadlessWindow::Image image = fHost->Snapshot();
    EXPECT_EQ(Count(image, 0x00ff00), 400);
    EXPECT_EQ(image.At(10, 40), 0x00ff00u);
    EXPECT_EQ(image.At(29, 59), 0x00ff00u);
    EXPECT_EQ(image.At(30, 59), kRed);
}

TEST_F(WindowUpdateTest, SeparateAreasAreDrawnInOneUpdate)
{
    Make(kBlack);
    Open();
    OnWindowThread([this] {
        fView->Invalidate(BRect(0, 0, 9, 9));
        fView->Invalidate(BRect(100, 100, 109, 109));
    });
    std::vector<BRect> draws = fView->Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1], BRect(0, 0, 109, 109));   // the bounding box of what was marked
}

struct BitmapCase {
    const char* name;
    color_space space;
    uint8 alpha;          // of every pixel
    uint32 expected;      // colour of the four pixels the bitmap lands on
};

TEST_F(WindowUpdateTest, BitmapAtAFractionalOriginLandsOnWholePixels)
{
    const BitmapCase cases[] = {
        {"opaque layout ignores alpha", B_RGB32, 0, kRed},
        {"alpha layout is blended", B_RGBA32, 0, 0x000000},
        {"alpha layout opaque", B_RGBA32, 255, kRed},
    };
    for (const BitmapCase& c : cases) {
        SCOPED_TRACE(c.name);
        headless::Reset();
        Make(kBlack);
        BBitmap* bitmap = new BBitmap(BRect(0, 0, 1, 1), c.space);
        ASSERT_EQ(bitmap->InitCheck(), B_OK);
        for (int32 y = 0; y < 2; y++) {
            uint8* row = static_cast<uint8*>(bitmap->Bits()) + y * bitmap->BytesPerRow();
            for (int32 x = 0; x < 2; x++) {
                // B, G, R, A; premultiplied, so a transparent pixel is all zero.
                uint8 red = c.space == B_RGBA32 ? c.alpha : 255;
                uint8 pixel[4] = {0, 0, red, c.alpha};
                memcpy(row + x * 4, pixel, 4);
            }
        }
        fView->onDraw = [bitmap](BView* view) { view->DrawBitmap(bitmap, BPoint(150.5f, 105.5f)); };
        Open();

        headless::HeadlessWindow::Image image = fHost->Snapshot();
        // The half-pixel origin rounds to the next pixel, and nothing is smoothed.
        for (int32 y = 126; y <= 127; y++) {
            for (int32 x = 151; x <= 152; x++)
                EXPECT_EQ(image.At(x, y), c.expected) << x << "," << y;
        }
        int32 black = Count(image, 0);
        EXPECT_EQ(black, 251 * 181 - (c.expected == 0 ? 0 : 4));
        EXPECT_TRUE(CloseWindow());
        fHost = nullptr;
        delete bitmap;
    }
}

TEST_F(WindowUpdateTest, TextIsDrawnInTheHighColourOnItsBaseline)
{
    Make(kBlack);
    std::atomic<float> width = 0;
    std::atomic<float> penAfter = 0;
    fView->onDraw = [&](BView* view) {
        BFont font;
        font.SetSize(14);
        view->SetFont(&font);
        view->SetHighColor(255, 255, 0);
        width = view->StringWidth("Pellorin");
        view->MovePenTo(20, 100);
        view->DrawString("Pellorin");
        penAfter = view->PenLocation().x;
    };
    Open();
    EXPECT_EQ(penAfter, 20 + width);

    headless::HeadlessWindow::Image image = fHost->Snapshot();
    int32 lit = 0;
    int32 full = 0;
    int32 otherColour = 0;
    int32 outside = 0;
    for (int32 y = 20; y < image.height; y++) {
        for (int32 x = 0; x < image.width; x++) {
            uint32 pixel = image.At(x, y);
            if (pixel == 0)
                continue;
            lit++;
            full += pixel == 0xffff00 ? 1 : 0;
            // Antialiased edges are darker yellow, never another hue.
            otherColour += (pixel & 0xff) == 0 && (pixel >> 16) == ((pixel >> 8) & 0xff) ? 0 : 1;
            // The text lies above the baseline at view y 100, within its measured width.
            bool inside = x >= 19 && x <= 20 + width + 1 && y >= 20 + 100 - 15 && y <= 20 + 100 + 4;
            outside += inside ? 0 : 1;
        }
    }
    EXPECT_GT(lit, 50);
    EXPECT_GT(full, 5);
    EXPECT_EQ(otherColour, 0);
    EXPECT_EQ(outside, 0);
}

TEST_F(WindowUpdateTest, InvalidUtf8IsDrawnReplaced)
{
    Make(kBlack);
    std::atomic<float> advance = 0;
    std::atomic<float> replacedWidth = 0;
    fView->onDraw = [&](BView* view) {
        view->SetHighColor(255, 255, 255);
        view->DrawString("bad \xff\xfe name \xc3", BPoint(10, 50));
        advance = view->PenLocation().x - 10;
        replacedWidth = view->StringWidth("bad \xef\xbf\xbd\xef\xbf\xbd name \xef\xbf\xbd");
    };
    Open();
    ASSERT_EQ(fView->Draws().size(), 1u);
    EXPECT_EQ(advance, replacedWidth);
    EXPECT_GT(Count(fHost->Snapshot(), 0xffffff), 5);
}

}   // namespace
