// The full-screen frame (a monitor, with the menu bar's rows above its top edge): the
// monitor shows exactly the content below the bar, and the old frame comes back exactly.
#include "GtkHostFixture.h"

namespace pellorin::host::test {

namespace {

// Each part of the frame has its own colour: red for the bar's rows, green and yellow for the
// first and last content rows, blue between. A shift by a single row therefore changes a probed
// pixel.
constexpr uint32 kRed = 0xFF0000;
constexpr uint32 kGreen = 0x00FF00;
constexpr uint32 kBlue = 0x0000FF;
constexpr uint32 kYellow = 0xFFFF00;

using FullScreenGtk = GtkHostFixture;

TEST_F(FullScreenGtk, MonitorShowsTheContentBelowTheBarAndTheFrameComesBack)
{
    int32 bar = fHost->MenuBarHeight();
    FakeWindowClient client;
    WindowParams params;
    params.title = Title();
    params.frame = BRect(50, 50, 300, 250);
    SharedPixels pixels;   // the window's front buffer
    params.pixels = &pixels;
    std::unique_ptr<Window> window = fHost->CreateWindow(&client, params);
    MenuItemModel file;
    file.id = 1;
    file.label = "File";
    file.isSubmenu = true;
    window->SetMenuBar(MenuBarModel{{file}}, bar);
    window->SetSizeLimits(250, 10000, 200, 10000);
    window->Show();
    XID xWindow = WaitForWindow(params.title);
    ASSERT_NE(xWindow, 0u);
    ASSERT_TRUE(WaitForGeometry(xWindow, {50, 50, 251, 201}));

    BRect screen = fHost->ScreenFrame(params.frame);
    ASSERT_EQ(screen, BRect(0, 0, 1023, 767));
    // The frame starts bar rows above the monitor and has 768 + bar rows. With a bar of 20 it runs
    // from -20 to 767, 788 rows: buffer row 20 lands on screen row 0 and row 787 on screen row
    // 767.
    OnWindowThread([&] { window->SetFrame(BRect(0, -bar, 1023, 767)); });
    TestPixels full(1024, 768 + bar, kRed);
    full.Fill(0, bar, 1024, 768, kBlue);
    full.Fill(0, bar, 1024, 1, kGreen);
    full.Fill(0, bar + 767, 1024, 1, kYellow);
    OnWindowThread([&] { full.Present(*window, pixels, {PixelRect{0, 0, 1024, 768 + bar}}); });
    EXPECT_TRUE(PumpUntil([&] {
        return fProbe->Pixel(0, 0) == kGreen && fProbe->Pixel(1023, 0) == kGreen && fProbe->Pixel(512, 1) == kBlue
            && fProbe->Pixel(0, 767) == kYellow && fProbe->Pixel(1023, 767) == kYellow;
    })) << "top row "
        << std::hex << fProbe->Pixel(0, 0) << ", bottom row " << fProbe->Pixel(0, 767);

    OnWindowThread([&] { window->SetFrame(params.frame); });
    TestPixels normal(251, 201, kBlue);
    OnWindowThread([&] { normal.Present(*window, pixels, {PixelRect{0, 0, 251, 201}}); });
    EXPECT_TRUE(WaitForGeometry(xWindow, {50, 50, 251, 201}));
    // The last pixel of the restored frame, at (300, 250), since 251 by 201 pixels start at (50,
    // 50).
    EXPECT_TRUE(PumpUntil([&] { return fProbe->Pixel(50 + 250, 50 + 200) == kBlue; }));
    // The geometry already matched once; a late move by the window manager would show only after a
    // while, so it is checked again.
    PumpFor(800);
    EXPECT_TRUE(WaitForGeometry(xWindow, {50, 50, 251, 201})) << "the window manager moved it after";
    // The client should hear only of frames the user makes, not of those set through SetFrame.
    EXPECT_TRUE(client.Frames().empty()) << "steps of the switch came back as the user's frames";

    OnWindowThread([&] { window.reset(); });
    PumpFor(20);
}

}   // namespace

}   // namespace pellorin::host::test
