/*
 * Tests a headless window from both of its sides: the host::Window the program holds, and the
 * TestWindowHandle that reads the resulting image and plays the user. What the user does comes
 * back through RecordingClient, whose counters and lists the tests compare. The fixture resets the
 * host, then creates and shows one small window before each test. Tests that need another scale or
 * other window flags create their own window, because these are settled when it is created.
 */
#include <gtest/gtest.h>

#include <host/headless/HeadlessTestControl.h>

#include <vector>

namespace headless = pellorin::headless;
namespace host = pellorin::host;

namespace {

// Records what the desktop delivers; answers menu refreshes with set states.
class RecordingClient : public host::WindowClient {
public:
    void HostFrameChanged(BRect frame) override { frames.push_back(frame); }
    void HostCloseRequested() override { closes++; }
    void HostZoomRequested() override { zooms++; }
    void HostKeyDown(const host::KeyPress& key) override { keys.push_back(key); }
    void HostMenuItemChosen(int32 id) override { chosen.push_back(id); }
    // Notes the timeout even when it refuses, and leaves the caller's list untouched in that case.
    bool HostRefreshMenuStates(std::vector<host::MenuItemState>* states, bigtime_t timeout) override
    {
        refreshTimeout = timeout;
        if (!answers)
            return false;
        *states = fresh;
        return true;
    }
    void HostScaleChanged() override { scaleChanges++; }

    std::vector<BRect> frames;
    int closes = 0;
    int zooms = 0;
    std::vector<host::KeyPress> keys;
    std::vector<int32> chosen;
    bool answers = true;
    std::vector<host::MenuItemState> fresh;
    bigtime_t refreshTimeout = 0;
    int scaleChanges = 0;
};

host::MenuItemModel Item(int32 id, const char* label, char shortcut = 0)
{
    host::MenuItemModel item;
    item.id = id;
    item.label = label;
    item.shortcut = shortcut;
    return item;
}

// One top-level menu, File, holding Play (id 1), Loop (id 2) and the submenu Period, whose own
// item has id 3. The tests reach them by position, so children[2].children[0] is "3 seconds";
// changing the order here breaks those checks.
host::MenuBarModel TwoMenus()
{
    host::MenuItemModel loop = Item(2, "Loop", 'l');
    loop.markable = true;
    host::MenuItemModel period = Item(4, "Period");
    period.isSubmenu = true;
    period.children = {Item(3, "3 seconds")};
    host::MenuItemModel file = Item(10, "File");
    file.children = {Item(1, "Play", 'p'), loop, period};
    host::MenuBarModel model;
    model.menus = {file};
    return model;
}

class WindowHeadlessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless::Reset();
        host::WindowParams params;
        params.frame = BRect(50, 50, 59, 54);   // 10 x 5 pixels
        params.title = "Pictures";
        params.pixels = &fPixels;
        fWindow = host::Get().CreateWindow(&fClient, params);
        fWindow->Show();
        fHeadless = headless::WaitForWindow("Pictures", 1000000);
        // A fatal failure in SetUp() keeps the test body from running, so the tests can use the
        // handle without checking it.
        ASSERT_NE(fHeadless, nullptr);
    }

    RecordingClient fClient;
    host::SharedPixels fPixels;   // the window's front buffer
    std::unique_ptr<host::Window> fWindow;
    headless::TestWindowHandle* fHeadless = nullptr;
};

}   // namespace

TEST_F(WindowHeadlessTest, ShowsPresentedPixelsAtTheFrameSize)
{
    headless::TestWindowHandle::Image image = fHeadless->Snapshot();
    ASSERT_EQ(image.width, 10);
    ASSERT_EQ(image.height, 5);
    EXPECT_EQ(image.At(3, 3), 0u) << "nothing presented yet: black";

    // A 10 x 5 BGRX buffer, red everywhere, presented in part.
    std::vector<uint8> pixels(10 * 5 * 4);
    // The bytes are blue, green, red and one unused. The 0xaa in the unused byte must not show:
    // the image is expected to read 0xff0000.
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 0x00;
        pixels[i + 1] = 0x00;
        pixels[i + 2] = 0xff;
        pixels[i + 3] = 0xaa;
    }
    // Each row takes 40 bytes, 10 pixels of 4 bytes.
    fPixels.buffer = host::PixelBuffer{pixels.data(), 10, 5, 40};
    // Covers columns 2 to 4 and rows 1 to 2, so (4, 2) is the last red pixel while (5, 2) and (1,
    // 1) stay black, although the buffer is red there too.
    fWindow->Present({host::PixelRect{2, 1, 3, 2}});
    fWindow->Present({host::PixelRect{8, 3, 20, 20}});   // clipped to the image
    image = fHeadless->Snapshot();
    EXPECT_EQ(image.At(2, 1), 0xff0000u);
    EXPECT_EQ(image.At(4, 2), 0xff0000u);
    EXPECT_EQ(image.At(5, 2), 0u);
    EXPECT_EQ(image.At(1, 1), 0u);
    EXPECT_EQ(image.At(9, 4), 0xff0000u);
    EXPECT_EQ(image.At(10, 4), 0u) << "outside the image";
    EXPECT_EQ(fHeadless->PresentCount(), 2);
    host::PixelRect last = fHeadless->LastPresentedArea();
    // The recorded area is the clipped one: from (8, 3), a 10 x 5 image has only 2 columns and 2
    // rows left of the 20 x 20 asked for.
    EXPECT_EQ(last.x, 8);
    EXPECT_EQ(last.width, 2);
    EXPECT_EQ(last.height, 2);

    // A new frame resizes the image and keeps what still fits.
    fWindow->SetFrame(BRect(0, 0, 4, 9));
    // The frame is now 5 x 10 pixels. The red pixel at (2, 1) still fits and is kept, while row 8
    // did not exist before and starts black.
    image = fHeadless->Snapshot();
    EXPECT_EQ(image.width, 5);
    EXPECT_EQ(image.height, 10);
    EXPECT_EQ(image.At(2, 1), 0xff0000u);
    EXPECT_EQ(image.At(2, 8), 0u);
    EXPECT_EQ(fHeadless->Frame(), BRect(0, 0, 4, 9));
}

// A window takes the screen's scale; moved to another, it tells its client and shows only
// pixels presented at the new scale.
TEST_F(WindowHeadlessTest, ImageIsInDevicePixelsOfTheWindowsScale)
{
    EXPECT_EQ(fWindow->ScaleFactor(), 1);
    // Set before the second window is created, which then starts at scale 2; the fixture's window
    // was made at scale 1.
    headless::SetScreenScale(2);
    RecordingClient client;
    host::WindowParams params;
    params.frame = BRect(0, 0, 9, 4);
    params.title = "Sharp";
    // Declared before the window that keeps a pointer to it, so that it is destroyed after it.
    host::SharedPixels sharpPixels;
    params.pixels = &sharpPixels;
    std::unique_ptr<host::Window> sharp = host::Get().CreateWindow(&client, params);
    sharp->Show();
    headless::TestWindowHandle* shown = headless::WaitForWindow("Sharp", 1000000);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(sharp->ScaleFactor(), 2);
    // The frame is 10 x 5 units, which at scale 2 makes 20 x 10 device pixels.
    EXPECT_EQ(shown->Snapshot().width, 20);
    EXPECT_EQ(shown->Snapshot().height, 10);

    std::vector<uint32> white(20 * 10, 0xffffff);
    // Rows are 80 bytes, 20 pixels of 4 bytes, and the final 2 is the scale the pixels were drawn
    // for.
    sharpPixels.buffer = host::PixelBuffer{reinterpret_cast<const uint8*>(white.data()), 20, 10, 80, 2};
    sharp->Present({host::PixelRect{0, 0, 20, 10}});
    EXPECT_EQ(shown->Snapshot().At(19, 9), 0xffffffu);

    // The image shrinks to 10 pixels across and turns black, since the pixels shown so far belong
    // to the old scale.
    shown->MoveToScale(1);
    EXPECT_EQ(client.scaleChanges, 1);
    EXPECT_EQ(sharp->ScaleFactor(), 1);
    headless::TestWindowHandle::Image image = shown->Snapshot();
    EXPECT_EQ(image.width, 10);
    EXPECT_EQ(image.At(0, 0), 0u);
    // The buffer is still marked as scale 2 while the window is at 1, so presenting it must leave
    // the image black.
    sharp->Present({host::PixelRect{0, 0, 20, 10}});   // drawn before the move
    EXPECT_EQ(shown->Snapshot().At(0, 0), 0u);
    shown->MoveToScale(1);
    EXPECT_EQ(client.scaleChanges, 1) << "no change, no call";
}

TEST_F(WindowHeadlessTest, UserResizeStaysWithinTheLimits)
{
    fWindow->SetSizeLimits(20, 100, 10, 50);
    // The width of 500 is cut to the maximum of 100 and the height of 5 is raised to the minimum
    // of 10. The client and the handle both see the limited frame, never the one asked for.
    fHeadless->UserResize(BRect(0, 0, 500, 5));
    ASSERT_EQ(fClient.frames.size(), 1u);
    EXPECT_EQ(fClient.frames[0], BRect(0, 0, 100, 10));
    EXPECT_EQ(fHeadless->Frame(), BRect(0, 0, 100, 10));
    // Limits are differences between edges, so a width of 100 is 101 pixels.
    EXPECT_EQ(fHeadless->Snapshot().width, 101);
}

TEST_F(WindowHeadlessTest, MenusApplyFreshStatesAndChooseByLabel)
{
    fWindow->SetMenuBar(TwoMenus(), 20);
    EXPECT_EQ(fHeadless->MenuBarHeight(), 20);
    // A state holds the item's id, whether it is enabled and whether it is marked; this one
    // disables Play.
    fWindow->SetMenuStates({{1, false, false}});
    EXPECT_FALSE(fHeadless->Menus().menus[0].children[0].enabled);

    fClient.fresh = {{1, true, false}, {2, true, true}, {3, true, true}};
    // Opening the menu asks the client for fresh states and applies them before returning, so the
    // disabled Play is enabled again.
    ASSERT_TRUE(fHeadless->OpenMenu());
    EXPECT_EQ(fClient.refreshTimeout, 1000000);
    host::MenuBarModel menus = fHeadless->Menus();
    EXPECT_TRUE(menus.menus[0].children[0].enabled);
    EXPECT_TRUE(menus.menus[0].children[1].marked);
    EXPECT_TRUE(menus.menus[0].children[2].children[0].marked) << "states reach submenus";

    fClient.answers = false;
    // These states would remove the mark from Loop, but the client refuses to answer, so they must
    // not get through.
    fClient.fresh = {{2, true, false}};
    EXPECT_FALSE(fHeadless->OpenMenu());
    EXPECT_TRUE(fHeadless->Menus().menus[0].children[1].marked) << "no answer keeps the last states";

    // The label is looked up inside submenus too. An unknown label returns false and sends
    // nothing, so id 3 is the only choice recorded.
    EXPECT_TRUE(fHeadless->ChooseMenuItem("3 seconds"));
    EXPECT_FALSE(fHeadless->ChooseMenuItem("No such item"));
    EXPECT_EQ(fClient.chosen, std::vector<int32>{3});
}

TEST_F(WindowHeadlessTest, DeliversInputUntilTheWindowIsGone)
{
    fHeadless->PressKey('p');
    fHeadless->PressCloseButton();
    fHeadless->PressZoomButton();
    ASSERT_EQ(fClient.keys.size(), 1u);
    EXPECT_EQ(fClient.keys[0].character, uint32('p'));
    // PressKey('p') names no modifiers, and the key still arrives with the Command key held.
    EXPECT_EQ(fClient.keys[0].modifiers, uint32(B_COMMAND_KEY));
    EXPECT_EQ(fClient.closes, 1);
    EXPECT_EQ(fClient.zooms, 1);

    fWindow.reset();
    EXPECT_TRUE(headless::Windows().empty());
    EXPECT_EQ(headless::WaitForWindow("Pictures", 10000), nullptr);
    // The handle is used on purpose after its window was destroyed: it must stay usable but
    // deliver nothing more, so the counts below remain at 1.
    fHeadless->PressKey('p');
    fHeadless->PressCloseButton();
    EXPECT_FALSE(fHeadless->OpenMenu());
    EXPECT_EQ(fClient.keys.size(), 1u);
    EXPECT_EQ(fClient.closes, 1);
}

// Does without the fixture, whose window has all its buttons, and therefore resets the host
// itself.
TEST(WindowHeadlessFlagsTest, AWindowWithoutButtonsIgnoresThem)
{
    headless::Reset();
    RecordingClient client;
    host::WindowParams params;
    params.frame = BRect(0, 0, 9, 9);
    params.title = "Fixed";
    params.resizable = false;
    params.closable = false;
    params.zoomable = false;
    auto window = host::Get().CreateWindow(&client, params);
    // Windows() also lists windows that were not shown yet, so the handle is available without
    // calling Show().
    ASSERT_EQ(headless::Windows().size(), 1u);
    headless::TestWindowHandle* fixed = headless::Windows()[0];
    EXPECT_FALSE(fixed->IsShown());
    fixed->PressCloseButton();
    fixed->PressZoomButton();
    // With resizable off the whole request is dropped: the frame stays as it was and the client
    // hears nothing.
    fixed->UserResize(BRect(0, 0, 99, 99));
    EXPECT_EQ(client.closes, 0);
    EXPECT_EQ(client.zooms, 0);
    EXPECT_TRUE(client.frames.empty());
    EXPECT_EQ(fixed->Frame(), BRect(0, 0, 9, 9));
}
