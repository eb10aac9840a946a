// Updates: what Invalidate marks is filled with the view colour, drawn and presented.
#include "WindowFixture.h"

#include <Bitmap.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <memory>
#include <vector>

namespace headless = pellorin::headless;
namespace host = pellorin::host;

namespace {

constexpr uint32 kRed = 0xff0000;

// A picture whose every pixel tells where it came from: red 200, green 30 * y, blue
// 40 + 20 * x. Opaque (B_RGB32), or premultiplied at half alpha (B_RGBA32).
std::unique_ptr<BBitmap> MakePicture(color_space space, int32 width = 9, int32 height = 7)
{
    auto bitmap = std::make_unique<BBitmap>(BRect(0, 0, width - 1, height - 1), space);
    for (int32 y = 0; y < height; y++) {
        uint8* row = static_cast<uint8*>(bitmap->Bits()) + y * bitmap->BytesPerRow();
        for (int32 x = 0; x < width; x++) {
            uint8 opaque[4] = {uint8(40 + 20 * x), uint8(30 * y), 200, 255};
            uint8 half[4] = {uint8((40 + 20 * x) / 2), uint8(15 * y), 100, 128};
            memcpy(row + x * 4, space == B_RGB32 ? opaque : half, 4);
        }
    }
    return bitmap;
}

// The last presented area as x, y, width, height.
std::array<int32, 4> LastArea(headless::TestWindowHandle* window)
{
    host::PixelRect area = window->LastPresentedArea();
    return {area.x, area.y, area.width, area.height};
}

bool IsPicturePixel(uint32 pixel)
{
    return (pixel >> 16) == 200;
}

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
    static int32 Count(const headless::TestWindowHandle::Image& image, uint32 colour)
    {
        int32 count = 0;
        for (int32 y = 0; y < image.height; y++) {
            for (int32 x = 0; x < image.width; x++)
                count += image.At(x, y) == colour ? 1 : 0;
        }
        return count;
    }

    // The pixels that differ between two snapshots of the same size; the first is reported.
    static int32 Differences(const headless::TestWindowHandle::Image& a, const headless::TestWindowHandle::Image& b)
    {
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        int32 count = 0;
        for (int32 y = 0; y < a.height; y++) {
            for (int32 x = 0; x < a.width; x++) {
                if (a.At(x, y) != b.At(x, y) && count++ == 0)
                    ADD_FAILURE() << "first difference at " << x << "," << y << ": " << std::hex << a.At(x, y)
                                  << " against " << b.At(x, y);
            }
        }
        return count;
    }

    RecordingView* fView = nullptr;
    std::unique_ptr<BBitmap> fOpaque = MakePicture(B_RGB32);
    std::unique_ptr<BBitmap> fGlass = MakePicture(B_RGBA32);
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
    headless::TestWindowHandle::Image image = fHost->Snapshot();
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
    EXPECT_EQ(LastArea(fHost), (std::array<int32, 4>{10, 40, 20, 20}));
    headless::TestWindowHandle::Image image = fHost->Snapshot();
    EXPECT_EQ(Count(image, 0x00ff00), 400);
    EXPECT_EQ(image.At(10, 40), 0x00ff00u);
    EXPECT_EQ(image.At(29, 59), 0x00ff00u);
    EXPECT_EQ(image.At(30, 59), kRed);
}

TEST_F(WindowUpdateTest, TheDesktopReadsThePreviousFrameWhileADrawIsBlocked)
{
    Make(kBlack);
    std::atomic<uint32> colour = kRed;
    std::promise<void> drawing;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> block = false;
    fView->onDraw = [&](BView* view) {
        uint32 c = colour;
        view->SetHighColor(uchar(c >> 16), uchar(c >> 8), uchar(c));
        view->FillRect(view->Bounds());
        if (block.exchange(false)) {
            drawing.set_value();
            released.wait_for(std::chrono::seconds(30));
        }
    };
    Open();
    ASSERT_EQ(Count(fHost->Snapshot(), kRed), 251 * 181);

    // The next Draw has drawn half a new frame and waits for the test.
    colour = 0x00ff00;
    block = true;
    PostToWindowThread([this] { fView->Invalidate(); });
    ASSERT_EQ(drawing.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    auto read = std::async(std::launch::async, [this] { return fHost->Snapshot(); });
    bool answered = read.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    release.set_value();
    ASSERT_TRUE(answered) << "the desktop waited for a Draw";
    headless::TestWindowHandle::Image during = read.get();
    EXPECT_EQ(Count(during, kRed), 251 * 181);
    EXPECT_EQ(Count(during, 0x00ff00), 0);

    WaitIdle();
    EXPECT_EQ(Count(fHost->Snapshot(), 0x00ff00), 251 * 181);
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
    uint8 alpha;   // of every pixel
    uint32 expected;   // colour of the four pixels the bitmap lands on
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

        headless::TestWindowHandle::Image image = fHost->Snapshot();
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

// Text is drawn at device resolution: at scale 2 glyph edges fall between device pixels of
// both parities, where a caption drawn at scale 1 and doubled has edges at even ones only.
TEST_F(WindowUpdateTest, TextIsDrawnInTheHighColourOnItsBaseline)
{
    for (int32 scale : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        headless::Reset();
        headless::SetScreenScale(scale);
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

        headless::TestWindowHandle::Image image = fHost->Snapshot();
        int32 lit = 0;
        int32 full = 0;
        int32 otherColour = 0;
        int32 outside = 0;
        int32 edges[2] = {0, 0};
        for (int32 y = 20 * scale; y < image.height; y++) {
            for (int32 x = 0; x < image.width; x++) {
                uint32 pixel = image.At(x, y);
                if (x > 0 && pixel != image.At(x - 1, y))
                    edges[x % 2]++;
                if (pixel == 0)
                    continue;
                lit++;
                full += pixel == 0xffff00 ? 1 : 0;
                // Antialiased edges are darker yellow, never another hue.
                otherColour += (pixel & 0xff) == 0 && (pixel >> 16) == ((pixel >> 8) & 0xff) ? 0 : 1;
                // The text lies above the baseline at view y 100, within its measured width.
                bool inside = x >= 19 * scale && x <= (20 + width + 1) * scale && y >= (20 + 100 - 15) * scale
                    && y <= (20 + 100 + 4) * scale;
                outside += inside ? 0 : 1;
            }
        }
        EXPECT_GT(lit, 50 * scale * scale);
        EXPECT_GT(full, 5);
        EXPECT_EQ(otherColour, 0);
        EXPECT_EQ(outside, 0);
        EXPECT_GT(edges[0], 20);
        EXPECT_GT(edges[1], 20);
        EXPECT_TRUE(CloseWindow());
        fHost = nullptr;
    }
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

// Repainting what is already there: the plain area is neither filled nor presented, Draw
// still gets the whole update rectangle, and a picture drawn again is all that is shown.
TEST_F(WindowUpdateTest, RepaintingUnchangedContentPresentsOnlyWhatIsDrawn)
{
    Make(kBlack);
    std::atomic<bool> withPicture = false;
    BBitmap* picture = fOpaque.get();
    fView->onDraw = [&withPicture, picture](BView* view) {
        if (withPicture)
            view->DrawBitmap(picture, BPoint(100, 50));
    };
    Open();
    int32 presents = fHost->PresentCount();

    OnWindowThread([this] { fView->Invalidate(); });
    ASSERT_EQ(fView->Draws().size(), 2u);
    EXPECT_EQ(fView->Draws()[1], fView->Bounds());
    EXPECT_EQ(fHost->PresentCount(), presents) << "a plain view presents nothing";

    withPicture = true;
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round == 0 ? "picture appears" : "picture drawn again");
        OnWindowThread([this] { fView->Invalidate(); });
        EXPECT_EQ(fHost->PresentCount(), presents + 1 + round);
        EXPECT_EQ(LastArea(fHost), (std::array<int32, 4>{100, 70, 9, 7}));
        headless::TestWindowHandle::Image image = fHost->Snapshot();
        EXPECT_EQ(image.At(100, 70), 0xc80028u);
        EXPECT_EQ(image.At(108, 76), 0xc8b4c8u);
        EXPECT_EQ(Count(image, 0), 251 * 181 - 63);
    }
}

// An opaque picture leaves its fill out only where nearest sampling certainly puts a
// picture pixel: at every fraction of its origin, what lay there before (red) is gone and
// the picture keeps its 63 pixels.
TEST_F(WindowUpdateTest, OpaquePictureAtAnyFractionLeavesNothingStale)
{
    Make(kBlack);
    std::atomic<bool> red = true;
    std::atomic<float> x = 0;
    std::atomic<float> y = 0;
    BBitmap* picture = fOpaque.get();
    fView->onDraw = [&, picture](BView* view) {
        if (red) {
            view->SetHighColor(255, 0, 0);
            view->FillRect(BRect(40, 40, 70, 70));
        } else {
            view->DrawBitmap(picture, BPoint(x, y));
        }
    };
    Open();
    for (float fx : {0.0f, 0.25f, 0.5f, 0.75f}) {
        for (float fy : {0.0f, 0.5f, 0.9f}) {
            SCOPED_TRACE(testing::Message() << "fraction " << fx << "," << fy);
            red = true;
            OnWindowThread([this] { fView->Invalidate(); });
            ASSERT_EQ(Count(fHost->Snapshot(), kRed), 31 * 31);
            red = false;
            x = 45 + fx;
            y = 45 + fy;
            OnWindowThread([this] { fView->Invalidate(); });
            headless::TestWindowHandle::Image image = fHost->Snapshot();
            EXPECT_EQ(Count(image, kRed), 0);
            int32 picturePixels = 0;
            for (uint32 pixel : image.pixels)
                picturePixels += IsPicturePixel(pixel & 0xffffff) ? 1 : 0;
            EXPECT_EQ(picturePixels, 63);
            EXPECT_EQ(Count(image, 0), 251 * 181 - 63);
        }
    }
}

// A state two views show: the window's size, the back view's frame, and the front view's
// colour, frame and what it draws. Unset positions draw nothing. The views lie side by
// side unless a state makes them overlap: where they do, each one's fill undoes the
// other's plain area, so nothing is ever left out there.
struct Scene {
    float windowWidth = 250;
    float windowHeight = 200;
    BRect back = BRect(181, 0, 250, 200);
    bool backBox = true;   // the back view's green box at (60, 60)
    rgb_color colour = kBlack;
    BRect frame = BRect(0, 0, 180, 200);
    BPoint picture = BPoint(NAN, NAN);   // top-left of the opaque picture
    BPoint glass = BPoint(NAN, NAN);   // top-left of the half-transparent one
    BPoint caption = BPoint(NAN, NAN);   // start of the caption's baseline
    BPoint penCaption = BPoint(NAN, NAN);   // a caption in two pieces from the pen here
    bool cornerPicture = false;   // the opaque picture at the view's origin
    BRect box;   // a red FillRect in a yellow StrokeRect
    // Marked in the back view (window coordinates) to reach the next state; else the
    // front view is invalidated whole.
    BRect dirty;
};

Scene With(Scene scene, const std::function<void(Scene&)>& change)
{
    change(scene);
    return scene;
}

struct SceneCase {
    const char* name;
    std::vector<Scene> steps;   // shown in turn; the last is compared
};

constexpr rgb_color kBackColour = {30, 60, 90, 255};

class SceneTest : public WindowUpdateTest {
protected:
    // A back view following the window's edges, its box under the front view where they
    // overlap, and a front view drawing fScene; with naive, each
    // view first paints its whole bounds in its colour, as if no fill were ever left out.
    void Show(const Scene& scene, bool naive)
    {
        fScene = scene;
        fWindow = new RecordingWindow(BRect(50, 50, 50 + scene.windowWidth, 50 + scene.windowHeight));
        fBack = new RecordingView(scene.back, B_FOLLOW_ALL_SIDES, B_WILL_DRAW, kBackColour);
        fBack->onDraw = [this, naive](BView* view) {
            if (naive)
                FillBounds(view);
            if (fScene.backBox) {
                view->SetHighColor(0, 200, 0);
                view->FillRect(BRect(60, 60, 100, 100));
            }
        };
        fWindow->AddChild(fBack);
        fView = new RecordingView(scene.frame, B_FOLLOW_NONE, B_WILL_DRAW, scene.colour);
        fView->onDraw = [this, naive](BView* view) { DrawScene(view, naive); };
        fWindow->AddChild(fView);
        Open();
    }

    static void FillBounds(BView* view)
    {
        view->SetHighColor(view->ViewColor());
        view->FillRect(view->Bounds());
    }

    void DrawScene(BView* view, bool naive)
    {
        const Scene& s = fScene;
        if (naive)
            FillBounds(view);
        if (s.box.IsValid()) {
            view->SetHighColor(255, 0, 0);
            view->FillRect(s.box);
            view->SetHighColor(255, 255, 0);
            view->StrokeRect(s.box.InsetByCopy(-2, -2));
        }
        if (!std::isnan(s.picture.x))
            view->DrawBitmap(fOpaque.get(), s.picture);
        if (!std::isnan(s.glass.x))
            view->DrawBitmap(fGlass.get(), s.glass);
        if (!std::isnan(s.caption.x)) {
            view->SetHighColor(255, 255, 255);
            view->DrawString("Caption: Wg", s.caption);
        }
        if (!std::isnan(s.penCaption.x)) {
            view->SetHighColor(255, 128, 0);
            view->MovePenTo(s.penCaption);
            view->DrawString("Wg ");
            view->DrawString("at the pen");
        }
        if (s.cornerPicture)
            view->DrawBitmap(fOpaque.get());
    }

    // On the window's thread.
    void Change(const Scene& next)
    {
        fScene = next;
        if (next.windowWidth != fWindow->Bounds().Width() || next.windowHeight != fWindow->Bounds().Height())
            fWindow->ResizeTo(next.windowWidth, next.windowHeight);
        fBack->MoveTo(next.back.left, next.back.top);
        fBack->ResizeTo(next.back.Width(), next.back.Height());
        fView->SetViewColor(next.colour);
        fView->MoveTo(next.frame.left, next.frame.top);
        fView->ResizeTo(next.frame.Width(), next.frame.Height());
        if (next.dirty.IsValid())
            fBack->Invalidate(next.dirty);
        else
            fView->Invalidate();
    }

    Scene fScene;
    RecordingView* fBack = nullptr;
};

// After any sequence of updates the window shows exactly what a fresh window that fills
// everything before drawing shows for the last state.
TEST_F(SceneTest, UpdatesEndAsAFreshWindowFilledFirst)
{
    const Scene plain;
    const Scene picture = With(plain, [](Scene& s) { s.picture = BPoint(30, 20); });
    const Scene captioned = With(picture, [](Scene& s) { s.caption = BPoint(60, 100); });
    const Scene boxed = With(plain, [](Scene& s) { s.box = BRect(20, 20, 90, 80); });
    const Scene penned = With(picture, [](Scene& s) { s.penCaption = BPoint(20, 150); });
    const Scene cornered = With(plain, [](Scene& s) { s.cornerPicture = true; });
    // The back view under all of the window, so what the front view leaves has a view to
    // paint it.
    const Scene corneredOverBack = With(cornered, [](Scene& s) { s.back = BRect(0, 0, 250, 200); });
    const SceneCase cases[] = {
        {"same picture again", {picture, picture, picture}},
        {"picture to fractional origins",
            {picture, With(picture, [](Scene& s) { s.picture = BPoint(30.5f, 20.25f); }),
                With(picture, [](Scene& s) { s.picture = BPoint(31.75f, 19.5f); })}},
        {"picture taken away", {picture, plain}},
        {"picture over an earlier box",
            {boxed,
                With(boxed,
                    [](Scene& s) {
                        s.box = BRect();
                        s.picture = BPoint(40.5f, 30.5f);
                    })}},
        {"box in another colour taken away", {boxed, boxed, plain}},
        {"box to fractional edges",
            {boxed, With(boxed, [](Scene& s) { s.box = BRect(20.5f, 20.25f, 90.75f, 80.5f); }),
                With(boxed, [](Scene& s) { s.box = BRect(30.25f, 15.5f, 80.5f, 85.75f); })}},
        {"caption at the pen moves over the picture",
            {penned, With(penned, [](Scene& s) { s.penCaption = BPoint(25.5f, 30.25f); })}},
        {"caption at the pen taken away", {penned, picture}},
        {"picture at the view's origin follows the view",
            {corneredOverBack, With(corneredOverBack, [](Scene& s) { s.frame = BRect(20.5f, 10.5f, 200.5f, 190.5f); }),
                With(corneredOverBack, [](Scene& s) { s.frame = BRect(5.25f, 30.75f, 170.25f, 180.75f); })}},
        {"picture at the view's origin taken away", {cornered, plain}},
        {"caption moves over plain area",
            {captioned, With(captioned, [](Scene& s) { s.caption = BPoint(12.5f, 40.5f); })}},
        {"caption over the picture", {captioned, With(captioned, [](Scene& s) { s.caption = BPoint(25, 30); })}},
        {"half-transparent picture drawn again",
            {With(plain, [](Scene& s) { s.glass = BPoint(50, 50); }),
                With(plain, [](Scene& s) { s.glass = BPoint(50, 50); })}},
        {"view colour changes",
            {captioned,
                With(captioned,
                    [](Scene& s) {
                        s.colour = rgb_color{0, 128, 0, 255};
                    })}},
        {"window resized",
            {captioned,
                With(captioned,
                    [](Scene& s) {
                        s.windowWidth = 200;
                        s.windowHeight = 150;
                        s.back = BRect(181, 0, 200, 150);
                    }),
                With(captioned,
                    [](Scene& s) {
                        s.windowWidth = 300;
                        s.back = BRect(181, 0, 300, 200);
                    })}},
        {"front view moved and resized over the back view",
            {captioned,
                With(captioned,
                    [](Scene& s) {
                        s.back = BRect(0, 0, 250, 200);
                        s.frame = BRect(60.5f, 10, 220.5f, 150);
                    }),
                With(captioned,
                    [](Scene& s) {
                        s.back = BRect(0, 0, 250, 200);
                        s.frame = BRect(5, 40, 120, 190);
                    })}},
        {"overlap marked through the back view",
            {With(captioned, [](Scene& s) { s.back = BRect(0, 0, 250, 200); }),
                With(captioned,
                    [](Scene& s) {
                        s.back = BRect(0, 0, 250, 200);
                        s.backBox = false;
                        s.dirty = BRect(10, 10, 120, 90);
                    }),
                With(captioned,
                    [](Scene& s) {
                        s.back = BRect(0, 0, 250, 200);
                        s.backBox = false;
                        s.dirty = BRect(0, 0, 250, 200);
                    })}},
    };
    for (int32 scale : {1, 2}) {
        for (const SceneCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at scale " << scale);
            headless::Reset();
            headless::SetScreenScale(scale);
            Show(c.steps.front(), false);
            for (size_t i = 1; i < c.steps.size(); i++)
                OnWindowThread([this, &c, i] { Change(c.steps[i]); });
            headless::TestWindowHandle::Image updated = fHost->Snapshot();
            ASSERT_TRUE(CloseWindow());

            headless::Reset();
            headless::SetScreenScale(scale);
            Show(c.steps.back(), true);
            headless::TestWindowHandle::Image fresh = fHost->Snapshot();
            ASSERT_TRUE(CloseWindow());
            fHost = nullptr;
            EXPECT_EQ(updated.width, int32(c.steps.back().windowWidth + 1) * scale);
            EXPECT_EQ(Differences(updated, fresh), 0);
        }
    }
}

// At a desktop scale of 2 every unit is 2 x 2 device pixels: rectangles and pictures cover
// twice the pixels each way (a picture pixel is one sharp block, at either parity of its
// origin), and presents name device pixels.
TEST_F(WindowUpdateTest, AtScaleTwoShapesAndPicturesCoverTwiceThePixels)
{
    headless::SetScreenScale(2);
    Make(kBlack);
    std::atomic<float> pictureX = 100;
    BBitmap* picture = fOpaque.get();
    fView->onDraw = [&, picture](BView* view) {
        view->SetHighColor(255, 0, 0);
        view->FillRect(BRect(10, 10, 19, 19));
        view->DrawBitmap(picture, BPoint(pictureX, 50));
    };
    Open();
    headless::TestWindowHandle::Image image = fHost->Snapshot();
    ASSERT_EQ(image.width, 502);
    ASSERT_EQ(image.height, 402);
    EXPECT_EQ(Count(image, kRed), 20 * 20);
    EXPECT_EQ(image.At(20, 60), kRed);
    EXPECT_EQ(image.At(39, 79), kRed);
    EXPECT_EQ(image.At(40, 79), 0u);
    EXPECT_EQ(image.At(19, 60), 0u);

    for (float x : {100.0f, 100.5f}) {
        SCOPED_TRACE(testing::Message() << "picture at " << x);
        pictureX = x;
        OnWindowThread([this] { fView->Invalidate(BRect(90, 40, 130, 70)); });
        image = fHost->Snapshot();
        int32 left = int32(x * 2);
        int32 blocks = 0;
        for (int32 py = 0; py < 7; py++) {
            for (int32 px = 0; px < 9; px++) {
                uint32 expected = 0xc80000 | uint32(30 * py) << 8 | uint32(40 + 20 * px);
                for (int32 d = 0; d < 4; d++)
                    blocks += image.At(left + 2 * px + d % 2, 140 + 2 * py + d / 2) == expected ? 1 : 0;
            }
        }
        EXPECT_EQ(blocks, 9 * 7 * 4);
        int32 picturePixels = 0;
        for (uint32 pixel : image.pixels)
            picturePixels += IsPicturePixel(pixel & 0xffffff) ? 1 : 0;
        EXPECT_EQ(picturePixels, 9 * 7 * 4);
        // Drawn again where it was, the picture is all that is presented.
        if (x == 100) {
            EXPECT_EQ(LastArea(fHost), (std::array<int32, 4>{200, 140, 18, 14}));
        }
    }
}

// Moved to a monitor of another scale, the window draws everything again at that scale and
// shows what a window opened there shows.
TEST_F(WindowUpdateTest, AChangeOfScaleRepaintsTheWholeWindowAtTheNewScale)
{
    BBitmap* picture = fOpaque.get();
    auto draw = [picture](BView* view) {
        view->SetHighColor(255, 255, 0);
        view->DrawString("Wg", BPoint(30, 30));
        view->DrawBitmap(picture, BPoint(100.5f, 50));
    };
    std::vector<headless::TestWindowHandle::Image> fresh;
    for (int32 scale : {1, 2}) {
        headless::Reset();
        headless::SetScreenScale(scale);
        Make(kBlack);
        fView->onDraw = draw;
        Open();
        fresh.push_back(fHost->Snapshot());
        ASSERT_TRUE(CloseWindow());
    }

    headless::Reset();
    Make(kBlack);
    fView->onDraw = draw;
    Open();
    for (int32 scale : {2, 1}) {
        SCOPED_TRACE(testing::Message() << "moved to scale " << scale);
        size_t draws = fView->Draws().size();
        fHost->MoveToScale(scale);
        WaitIdle();
        ASSERT_EQ(fView->Draws().size(), draws + 1);
        EXPECT_EQ(fView->Draws().back(), fView->Bounds());
        EXPECT_EQ(Differences(fHost->Snapshot(), fresh[scale - 1]), 0);
    }
}

}   // namespace
