// Monitors that GDK drops and adds again (an output set anew, a projector plugged in) leave
// the host answering, with the screens' frames as the monitors now are.
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

#include "GtkHostFixture.h"

namespace pellorin::host::test {

namespace {

using ScreensGtk = GtkHostFixture;

TEST_F(ScreensGtk, MonitorsRemovedAndAddedKeepTheFramesAndTheWindowsGoing)
{
    ASSERT_EQ(fHost->ScreenFrame(BRect(50, 50, 300, 250)), BRect(0, 0, 1023, 767));
    GdkDisplay* display = gdk_display_get_default();
    int removed = 0;
    int added = 0;
    g_signal_connect(
        display, "monitor-removed", G_CALLBACK(+[](GdkDisplay*, GdkMonitor*, int* count) { ++*count; }), &removed);
    g_signal_connect(
        display, "monitor-added", G_CALLBACK(+[](GdkDisplay*, GdkMonitor*, int* count) { ++*count; }), &added);
    const std::string monitor = "python3 " PELLORIN_TEST_DATA "/../e2e/lib/monitor.py ";
    // GDK reads the monitors anew at each change it is told of: the monitor is back only
    // after GDK has seen it gone.
    ASSERT_EQ(std::system((monitor + "off").c_str()), 0);
    ASSERT_TRUE(PumpUntil([&] { return removed > 0; })) << "GDK saw no monitor go";
    added = 0;
    ASSERT_EQ(std::system((monitor + "on").c_str()), 0);
    ASSERT_TRUE(PumpUntil([&] { return added > 0; })) << "GDK saw no monitor come";
    g_signal_handlers_disconnect_matched(display, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &removed);
    g_signal_handlers_disconnect_matched(display, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &added);

    ASSERT_EQ(gdk_display_get_n_monitors(display), 1);
    GdkRectangle area;
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, 0), &area);
    EXPECT_EQ(area.x, 0);
    EXPECT_EQ(area.y, 0);
    EXPECT_EQ(area.width, 1024);
    EXPECT_EQ(area.height, 768);
    EXPECT_EQ(fHost->ScreenFrame(BRect(50, 50, 300, 250)), BRect(0, 0, 1023, 767));

    FakeWindowClient client;
    XID window = 0;
    std::unique_ptr<Window> opened =
        OpenWindow(&client, WindowParams{BRect(50, 50, 300, 250), Title(), true, true, true}, &window);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(WaitForGeometry(window, {50, 50, 251, 201}));
    OnWindowThread([&] { opened.reset(); });
    PumpFor(20);
}

}   // namespace

}   // namespace pellorin::host::test
