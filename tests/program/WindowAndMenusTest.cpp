// The window's frame and layout, its menu tree, the menus' marks and enabled states, and
// shortcuts.
#include "ProgramFixture.h"

#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <View.h>
#include <Window.h>

#include "DisplayWindow.h"
#include "MessageCodes.h"

namespace headless = pellorin::headless;
using pellorin::host::MenuItemModel;

// Opens the window for each test. The base SetUp goes first because it resets the host and starts
// the application.
class WindowTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        OpenWindow();
    }
};

TEST_F(WindowTest, FrameLayoutAndSizeLimits)
{
    EXPECT_EQ(fHostWindow->Frame(), BRect(50, 50, 300, 250));
    EXPECT_EQ(fHostWindow->Title(), "Pellorin");

    // The window runs on its own thread, so its views are read under its lock.
    ASSERT_TRUE(fWindow->Lock());
    EXPECT_EQ(fWindow->Frame(), BRect(50, 50, 300, 250));
    // Rectangles name their last row and column, so the size is the difference of the edges: 300 -
    // 50 = 250 and 250 - 50 = 200.
    EXPECT_EQ(fWindow->Bounds(), BRect(0, 0, 250, 200));
    BView* bar = fWindow->FindView("displaymenu");
    BView* view = fWindow->FindView("view");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(fWindow->ChildAt(0), bar);
    EXPECT_EQ(fWindow->ChildAt(1), view);
    float b = bar->Frame().bottom;
    EXPECT_GT(b, 0);
    // The bar still covers row b, so the view starts one row lower and fills the rest of the
    // bounds.
    EXPECT_EQ(view->Frame(), BRect(0, b + 1, 250, 200));
    fWindow->Unlock();

    float minW, maxW, minH, maxH;
    fHostWindow->GetSizeLimits(&minW, &maxW, &minH, &maxH);
    EXPECT_EQ(minW, 250);
    EXPECT_EQ(maxW, 10000);
    EXPECT_EQ(minH, 200);
    EXPECT_EQ(maxH, 10000);
}

TEST_F(WindowTest, ClosingPostsWindowClosedOnce)
{
    fHostWindow->PressCloseButton();
    ASSERT_TRUE(WaitUntilGone(fWindowId));
    // The window object no longer exists. Clearing the pointer keeps TearDown from posting a
    // second quit request to it.
    fWindow = nullptr;
    // The application handles its messages on its own thread; give it a bounded moment.
    for (int i = 0; i < 500 && fApp->Received(MSG_WINDOW_CLOSED) == 0; i++)
        usleep(2000);
    EXPECT_EQ(fApp->Received(MSG_WINDOW_CLOSED), 1);
}

namespace {

// label, shortcut, children: the tree as the desktop is told it.
std::string Describe(const std::vector<MenuItemModel>& items, int depth = 0)
{
    std::string text;
    for (const MenuItemModel& item : items) {
        // Two spaces a level: "File" is at depth 0, "No Delay" at depth 2 and so behind four
        // spaces.
        text += std::string(depth * 2, ' ');
        text += item.separator ? "---" : item.label;
        // A shortcut of 0 means the item has none, and no brackets are written.
        if (item.shortcut != 0)
            text += std::string(" [") + item.shortcut + "]";
        text += "\n";
        text += Describe(item.children, depth + 1);
    }
    return text;
}

}   // namespace

TEST_F(WindowTest, MenuTree)
{
    EXPECT_EQ(Describe(fHostWindow->Menus().menus),
        "File\n"
        "  Pellorin Directory... [D]\n"
        "Edit\n"
        "  Cut [X]\n"
        "  Copy [C]\n"
        "  Paste [V]\n"
        "  Clear\n"
        "  Select All [A]\n"
        "Controls\n"
        "  Full Screen [\\]\n"
        "  Display File Names\n"
        "  Loop Directory\n"
        "  Period\n"
        "    No Delay\n"
        "    1 Second\n"
        "    3 Seconds\n"
        "    5 Seconds\n"
        "    10 Seconds\n"
        "    1 Minute\n"
        "    5 Minutes\n"
        "  ---\n"
        "  Play [P]\n"
        "  Stop [.]\n"
        "  Pause [U]\n"
        "  Forward [F]\n"
        "  Back [B]\n"
        "Help\n"
        "  View Help File\n"
        "  About Pellorin...\n");

    ASSERT_TRUE(fWindow->Lock());
    BMenuBar* bar = fWindow->KeyMenuBar();
    ASSERT_NE(bar, nullptr);
    // The item sits two menus down, under Controls and Period; the search from the bar goes into
    // submenus. Its message carries the period in seconds, 5 * 60 = 300.
    BMenuItem* fiveMinutes = bar->FindItem("5 Minutes");
    ASSERT_NE(fiveMinutes, nullptr);
    int32 seconds = 0;
    ASSERT_NE(fiveMinutes->Message(), nullptr);
    EXPECT_EQ(fiveMinutes->Message()->FindInt32("period", &seconds), B_OK);
    EXPECT_EQ(seconds, 300);
    // The item carries no message, so choosing it sends no command.
    EXPECT_EQ(bar->FindItem("Cut")->Message(), nullptr);
    fWindow->Unlock();
}

TEST_F(WindowTest, BeforeTheFirstOpeningEveryItemIsEnabledAndUnmarked)
{
    // A std::function rather than auto, because the lambda calls itself by name to go down into
    // the submenus.
    std::function<void(const std::vector<MenuItemModel>&)> check = [&](const std::vector<MenuItemModel>& items) {
        for (const MenuItemModel& item : items) {
            if (item.separator)
                continue;
            EXPECT_TRUE(item.enabled) << item.label;
            EXPECT_FALSE(item.marked) << item.label;
            check(item.children);
        }
    };
    // Read without OpenMenu(), which IsEnabled and IsMarked call first, so these are the states
    // before a refresh.
    check(fHostWindow->Menus().menus);
}

// One row of the table below: a directory to set up, commands to send in order, then labels to
// check. A label left out of the lists is not checked. The first character of name also selects
// the period that MSG_SET_PERIOD sends.
struct MenuCase {
    const char* name;
    int pictures;   // -1: no directory chosen
    std::vector<uint32> commands;
    std::vector<std::string> enabled;
    std::vector<std::string> disabled;
    std::vector<std::string> marked;
    std::vector<std::string> unmarked;
};

class MenuStateTest : public WindowTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuStateTest, MarksAndEnabledStates)
{
    const MenuCase& c = GetParam();
    TemporaryDirectory directory;
    // Runs no times for both -1 and 0. The two differ in the next step, where 0 chooses an empty
    // directory and -1 chooses none.
    for (int i = 0; i < c.pictures; i++)
        directory.Write("p" + std::to_string(i) + ".png", SolidPng(8, 8, 0x808080));
    if (c.pictures >= 0)
        Choose(directory.Path());
    for (uint32 command : c.commands) {
        if (command == MSG_SET_PERIOD) {
            BMessage message(MSG_SET_PERIOD);
            // The row "2 seconds leaves no period marked" sends 2, which matches no menu item;
            // other rows send 60, which is "1 Minute". A new row whose name starts with 2 would
            // send 2 as well.
            message.AddInt32("period", c.name[0] == '2' ? 2 : 60);
            Send(&message);
        } else {
            Send(command);
        }
    }
    for (const std::string& label : c.enabled)
        EXPECT_TRUE(IsEnabled(label)) << label;
    for (const std::string& label : c.disabled)
        EXPECT_FALSE(IsEnabled(label)) << label;
    for (const std::string& label : c.marked)
        EXPECT_TRUE(IsMarked(label)) << label;
    for (const std::string& label : c.unmarked)
        EXPECT_FALSE(IsMarked(label)) << label;
}

const std::vector<std::string> kEditItems = {"Cut", "Copy", "Paste", "Clear", "Select All"};
const std::vector<std::string> kAlwaysEnabled = {"Pellorin Directory...", "View Help File", "About Pellorin...",
    "Full Screen", "Display File Names", "Loop Directory", "Period", "No Delay", "5 Minutes"};

// The first row fixes the starting marks, "3 Seconds" and "Display File Names", and later rows
// check changes from there. In the rows of three pictures, Play and Stop come before the steps
// because a directory that was never read offers neither Forward nor Back. Two Forwards are then
// expected to reach the middle picture, with both directions open, and a third the last, with Back
// alone.
INSTANTIATE_TEST_SUITE_P(Cases, MenuStateTest,
    ::testing::Values(MenuCase{"first opening", -1, {}, kAlwaysEnabled,
                          {"Stop", "Pause", "Forward", "Back", "Cut", "Copy", "Paste", "Clear", "Select All"},
                          {"3 Seconds", "Display File Names"},
                          {"No Delay", "1 Second", "5 Seconds", "10 Seconds", "1 Minute", "5 Minutes", "Loop Directory",
                              "Full Screen"}},
        MenuCase{"60: one minute moves the mark", -1, {MSG_SET_PERIOD}, {}, {}, {"1 Minute"}, {"3 Seconds"}},
        MenuCase{"2 seconds leaves no period marked", -1, {MSG_SET_PERIOD}, {}, {}, {},
            {"No Delay", "1 Second", "3 Seconds", "5 Seconds", "10 Seconds", "1 Minute", "5 Minutes"}},
        MenuCase{"loop and names toggled", -1, {MSG_TOGGLE_LOOP, MSG_TOGGLE_NAMES}, {}, {}, {"Loop Directory"},
            {"Display File Names"}},
        MenuCase{"running", 3, {MSG_PLAY}, {"Stop", "Pause", "Forward"}, {"Play", "Back"}, {}, {}},
        MenuCase{"paused", 3, {MSG_PLAY, MSG_PAUSE}, {"Play", "Stop"}, {"Pause"}, {}, {}},
        MenuCase{"stopped after stop", 3, {MSG_PLAY, MSG_STOP}, {"Play"}, {"Stop", "Pause"}, {}, {}},
        MenuCase{"middle of three", 3, {MSG_PLAY, MSG_STOP, MSG_FORWARD, MSG_FORWARD}, {"Forward", "Back"}, {}, {}, {}},
        MenuCase{"last of three", 3, {MSG_PLAY, MSG_STOP, MSG_FORWARD, MSG_FORWARD, MSG_FORWARD}, {"Back"}, {"Forward"},
            {}, {}},
        MenuCase{"empty directory", 0, {MSG_PLAY, MSG_STOP}, {}, {"Forward", "Back"}, {}, {}},
        MenuCase{"directory chosen but never read", 3, {}, {}, {"Forward", "Back"}, {}, {}}),
    [](const ::testing::TestParamInfo<MenuCase>& param) {
        // Test names may hold only letters, digits and underscores, so "60: one minute moves the
        // mark" becomes "60__one_minute_moves_the_mark". Two rows must not end up with the same
        // name after this.
        std::string name;
        for (const char* p = param.param.name; *p; p++)
            name += isalnum(uchar(*p)) ? *p : '_';
        return name;
    });

TEST_F(WindowTest, ShortcutsActOnlyWhenTheirItemIsEnabledAfterRefreshing)
{
    TemporaryDirectory directory;
    // The pictures get 0x100000, 0x200000 and 0x300000, so a colour tells which one is shown, and
    // none of them is the black of an empty view.
    for (int i = 0; i < 3; i++)
        directory.Write("p" + std::to_string(i) + ".png", SolidPng(8, 8, 0x100000u * uint32(i + 1)));
    Choose(directory.Path());
    BMessage noDelay(MSG_SET_PERIOD);
    // With no delay each pulse moves the show on by one picture, so the two pulses below reach the
    // second.
    noDelay.AddInt32("period", 0);
    Send(&noDelay);

    fHostWindow->PressKey('p');   // Play
    WaitIdle();
    EXPECT_FALSE(IsEnabled("Play"));
    Pulse();
    Pulse();
    uint32 second = CentreColour();

    // Play is disabled while the show runs: Ctrl+P must not restart it, although the
    // menus were not opened since the show started.
    fHostWindow->PressKey('p');
    WaitIdle();
    Pulse();
    EXPECT_NE(CentreColour(), second);
    EXPECT_NE(CentreColour(), 0u);

    fHostWindow->PressKey('u');   // Pause
    WaitIdle();
    EXPECT_TRUE(IsEnabled("Play"));
    EXPECT_FALSE(IsEnabled("Pause"));
    fHostWindow->PressKey('.');   // Stop
    WaitIdle();
    EXPECT_FALSE(IsEnabled("Stop"));
    fHostWindow->PressKey('b');   // Back
    WaitIdle();
    // Going back lands on the second picture, which shows that the pulse after the repeated Ctrl+P
    // had moved on to the third.
    EXPECT_EQ(CentreColour(), second);
}

TEST_F(WindowTest, ShortcutsWithAFurtherModifierDoNothing)
{
    TemporaryDirectory directory;
    for (int i = 0; i < 3; i++)
        directory.Write("p" + std::to_string(i) + ".png", SolidPng(8, 8, 0x100000u * uint32(i + 1)));
    Choose(directory.Path());

    fHostWindow->PressKey('p', B_COMMAND_KEY | B_SHIFT_KEY);   // Ctrl+Shift+P: no Play
    WaitIdle();
    Pulse();
    // Still black after a pulse, so the show did not start. The plain shortcut below does bring up
    // a picture after one pulse, which shows that the pulse would have revealed a start here too.
    EXPECT_EQ(CentreColour(), 0u);

    fHostWindow->PressKey('p');
    WaitIdle();
    Pulse();
    ASSERT_NE(CentreColour(), 0u);
    fHostWindow->PressKey('.', B_COMMAND_KEY | B_OPTION_KEY);   // Ctrl+Alt+.: no Stop
    WaitIdle();
    EXPECT_TRUE(IsEnabled("Stop"));
    EXPECT_FALSE(IsEnabled("Play"));
}

TEST_F(WindowTest, EditItemsDoNothing)
{
    // Capturing starts before the first item is chosen, so output from menu choices and shortcuts
    // alike is caught.
    StdoutCapture output;
    uint32 before = CentreColour();
    for (const char* label : {"Cut", "Copy", "Paste", "Clear", "Select All"})
        EXPECT_TRUE(fHostWindow->ChooseMenuItem(label));
    for (char key : {'x', 'c', 'v', 'a'})
        fHostWindow->PressKey(key);
    WaitIdle();
    EXPECT_EQ(CentreColour(), before);
    EXPECT_FALSE(headless::PanelShowing());
    EXPECT_EQ(output.Text(), "");
    // Comes last because IsEnabled opens the menu and so refreshes the items; the choices above
    // are made before this test has done so.
    EXPECT_FALSE(IsEnabled("Cut"));
}
