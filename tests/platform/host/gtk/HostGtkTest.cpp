// What only the GTK host can show: the hidden cursor comes back when the real pointer moves
// (the headless host has no pointer). The calls every host answers alike are the host
// contract's (tests/platform/host).
#include "GtkHostFixture.h"

namespace pellorin::host::test {

namespace {

using HostGtk = GtkHostFixture;

TEST_F(HostGtk, ObscuredCursorStaysHiddenUntilThePointerMoves)
{
    FakeWindowClient client;
    XID window = 0;
    std::unique_ptr<Window> opened =
        OpenWindow(&client, WindowParams{BRect(50, 50, 300, 250), Title(), true, true, true}, &window);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitForGeometry(window, {50, 50, 251, 201}));
    fProbe->MovePointer(150, 150);
    PumpFor(50);
    ASSERT_FALSE(fProbe->CursorIsBlank());

    OnWindowThread([&] { fHost->ObscureCursor(); });
    EXPECT_TRUE(PumpUntil([&] { return fProbe->CursorIsBlank(); }));
    PumpFor(100);
    EXPECT_TRUE(fProbe->CursorIsBlank());
    fProbe->MovePointer(160, 150);
    EXPECT_TRUE(PumpUntil([&] { return !fProbe->CursorIsBlank(); }));

    OnWindowThread([&] { opened.reset(); });
    PumpFor(20);
}

}   // namespace

}   // namespace pellorin::host::test
