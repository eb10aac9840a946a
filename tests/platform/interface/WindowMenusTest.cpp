// The window's menus on the desktop: the model shown, fresh states before a menu opens,
// chosen items, shortcuts, and the modal alert.
#include "WindowFixture.h"

#include <Alert.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>

#include <chrono>
#include <thread>

namespace headless = pellorin::headless;
namespace host = pellorin::host;

namespace {

// The tests build a window with a menu bar, open it, act on it through fHost as the desktop would,
// and then compare what the window received with the menu model the desktop holds. Item states are
// refreshed by the onMenusBeginning hook, which needs the window's thread, so a busy or blocked
// window cannot answer at once. Hooks are installed before Open(). After a posted message, chosen
// item or key press, WaitIdle() must come before the results are read. Flags shared between the
// test and the window's thread are atomic.
constexpr uint32 kOpen = FourCC("OPEN");
constexpr uint32 kPlay = FourCC("PLAY");
constexpr uint32 kStop = FourCC("STOP");
constexpr uint32 kPeriod = FourCC("PERI");
constexpr uint32 kPing = FourCC("PING");
constexpr uint32 kAsk = FourCC("ASK!");
constexpr uint32 kHold = FourCC("HOLD");

// Searches depth first, testing an item before its children, and returns the first match or null.
// The pointer leads into the vectors passed in, so the model must outlive it: callers keep the
// model in a local or use the result within the same expression.
const host::MenuItemModel* FindModel(const std::vector<host::MenuItemModel>& items, const std::string& label)
{
    for (const host::MenuItemModel& item : items) {
        if (item.label == label)
            return &item;
        if (const host::MenuItemModel* found = FindModel(item.children, label))
            return found;
    }
    return nullptr;
}

// Asks a question with an alert when it receives kAsk, and records the answer; on kHold
// stays busy (as in a long decode) while holding is set, for ten seconds at most.
class AskingWindow : public RecordingWindow {
public:
    using RecordingWindow::RecordingWindow;
    void MessageReceived(BMessage* message) override
    {
        // Go() returns only when the alert is answered, so until then this thread handles no later
        // message and the base class has not yet seen this one.
        if (message->what == kAsk)
            answer = (new BAlert("about", "Pellorin\n", "OK", "Cancel"))->Go();
        if (message->what == kHold) {
            auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // holding must be set before kHold is posted, or the loop ends at once. The time limit
            // lets the thread go on even if a failed test never clears the flag.
            while (holding && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        RecordingWindow::MessageReceived(message);
    }
    // -1 means not answered yet; an answer is a button's index, counted from 0.
    std::atomic<int32> answer = -1;
    std::atomic<bool> holding = false;
};

// File: Open (O). Edit: Cut (X, no message). Controls: Play (P), Period > 1 Second,
// a separator, Stop (.).
class WindowMenusTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        fWindow = new AskingWindow(BRect(50, 50, 300, 250));
        // The bar starts with the window's whole bounds, and the final true lets it shrink to its
        // items' height: from (0, 0, 250, 200) to (0, 0, 250, 19).
        fBar = new BMenuBar(fWindow->Bounds(), "bar", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_ITEMS_IN_ROW, true);
        BMenu* file = new BMenu("File");
        file->AddItem(new BMenuItem("Open", new BMessage(kOpen), 'O'));
        fBar->AddItem(file);
        BMenu* edit = new BMenu("Edit");
        edit->AddItem(new BMenuItem("Cut", nullptr, 'X'));
        fBar->AddItem(edit);
        BMenu* controls = new BMenu("Controls");
        controls->AddItem(new BMenuItem("Play", new BMessage(kPlay), 'P'));
        BMenu* period = new BMenu("Period");
        BMessage* second = new BMessage(kPeriod);
        second->AddInt32("period", 1);
        period->AddItem(new BMenuItem("1 Second", second));
        controls->AddItem(period);
        controls->AddSeparatorItem();
        controls->AddItem(new BMenuItem("Stop", new BMessage(kStop), '.'));
        fBar->AddItem(controls);
        fWindow->AddChild(fBar);
        // Reads the bar's final height, so it has to follow the adding of the items and of the
        // bar: bottom 19 + 1 puts the view's top at 20.
        fWindow->AddChild(new BView(BRect(0, fBar->Frame().bottom + 1, 250, 200), "view", B_FOLLOW_ALL_SIDES, 0));
    }

    // The cast holds because SetUp always creates the window as an AskingWindow.
    AskingWindow* Asking() { return static_cast<AskingWindow*>(fWindow); }

    BMenuBar* fBar = nullptr;
    std::atomic<bool> fPlayEnabled = true;
};

TEST_F(WindowMenusTest, TheDesktopGetsTheBarAndItsModel)
{
    EXPECT_EQ(fBar->Frame(), BRect(0, 0, 250, 19));
    EXPECT_EQ(fWindow->KeyMenuBar(), fBar);
    ASSERT_EQ(fWindow->CountChildren(), 2);
    EXPECT_EQ(fWindow->ChildAt(0), fBar);
    EXPECT_EQ(fBar->Window(), fWindow);
    EXPECT_EQ(fBar->Looper(), fWindow);
    EXPECT_EQ(fBar->Parent(), nullptr);   // the window's children have no parent view
    EXPECT_EQ(fWindow->FindView("view")->Frame().top, 20);
    Open();
    // Rectangle edges are inclusive, so a bar from row 0 to row 19 is 20 high.
    EXPECT_EQ(fHost->MenuBarHeight(), 20);

    host::MenuBarModel model = fHost->Menus();
    ASSERT_EQ(model.menus.size(), 3u);
    EXPECT_EQ(model.menus[0].label, "File");
    EXPECT_EQ(model.menus[2].label, "Controls");
    const host::MenuItemModel* play = FindModel(model.menus, "Play");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->shortcut, 'P');
    EXPECT_TRUE(play->markable);
    EXPECT_TRUE(play->enabled);
    const host::MenuItemModel* period = FindModel(model.menus, "Period");
    ASSERT_NE(period, nullptr);
    EXPECT_TRUE(period->isSubmenu);
    EXPECT_FALSE(period->markable);
    ASSERT_EQ(period->children.size(), 1u);
    EXPECT_EQ(period->children[0].label, "1 Second");
    // Controls holds Play at 0, Period at 1, the separator at 2 and Stop at 3.
    const host::MenuItemModel& separator = model.menus[2].children[2];
    EXPECT_TRUE(separator.separator);
    EXPECT_FALSE(separator.markable);

    std::vector<int32> ids;
    // A std::function captured by reference lets the lambda call itself for submenus, so titles,
    // nested items and separators all add their ids.
    std::function<void(const std::vector<host::MenuItemModel>&)> collect = [&](const auto& items) {
        for (const host::MenuItemModel& item : items) {
            ids.push_back(item.id);
            collect(item.children);
        }
    };
    collect(model.menus);
    // Sorting brings equal ids together, which adjacent_find needs to notice a duplicate.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "ids are unique";
}

TEST_F(WindowMenusTest, OpeningAMenuRunsMenusBeginningFirst)
{
    fWindow->onMenusBeginning = [this] {
        fBar->FindItem("Play")->SetEnabled(false);
        fBar->FindItem("1 Second")->SetMarked(true);
    };
    Open();
    EXPECT_EQ(fWindow->MenusBeginningCount(), 0);
    // True means the window answered in time, so the model can be read next without WaitIdle().
    ASSERT_TRUE(fHost->OpenMenu());
    EXPECT_EQ(fWindow->MenusBeginningCount(), 1);
    host::MenuBarModel model = fHost->Menus();
    EXPECT_FALSE(FindModel(model.menus, "Play")->enabled);
    EXPECT_TRUE(FindModel(model.menus, "1 Second")->marked);
    EXPECT_TRUE(FindModel(model.menus, "Stop")->enabled);
}

TEST_F(WindowMenusTest, AnAnswerTooLateForTheFirstDrawStillReachesTheMenu)
{
    fWindow->onMenusBeginning = [this] { fBar->FindItem("Play")->SetEnabled(fPlayEnabled); };
    Open();
    fPlayEnabled = false;
    // The flag is set first and kHold is queued before either opening, so the window is already
    // held when the requests reach it.
    Asking()->holding = true;
    fWindow->PostMessage(kHold);
    EXPECT_FALSE(fHost->OpenMenu()) << "the window is busy: no answer within the bound";
    EXPECT_FALSE(fHost->OpenMenu());
    EXPECT_TRUE(FindModel(fHost->Menus().menus, "Play")->enabled) << "the menu shows the states it had";

    Asking()->holding = false;
    WaitIdle();
    EXPECT_FALSE(FindModel(fHost->Menus().menus, "Play")->enabled) << "the answer came once the window was free";
    // The first opening's request was overtaken by the second: it is not answered at all.
    EXPECT_EQ(fWindow->MenusBeginningCount(), 1);
}

TEST_F(WindowMenusTest, ChoosingPostsACopyOfAnEnabledItemsMessage)
{
    Open();
    // The result is true for all four choices here, even those that post nothing, so only the
    // received messages tell them apart.
    ASSERT_TRUE(fHost->ChooseMenuItem("1 Second"));
    ASSERT_TRUE(fHost->ChooseMenuItem("Cut"));   // no message: nothing
    OnWindowThread([this] { fBar->FindItem("Stop")->SetEnabled(false); });
    ASSERT_TRUE(fHost->ChooseMenuItem("Stop"));
    ASSERT_TRUE(fHost->ChooseMenuItem("Controls"));   // a title posts nothing either
    WaitIdle();

    std::vector<BMessage> periods = fWindow->Received(kPeriod);
    ASSERT_EQ(periods.size(), 1u);
    int32 seconds = 0;
    EXPECT_EQ(periods[0].FindInt32("period", &seconds), B_OK);
    EXPECT_EQ(seconds, 1);
    EXPECT_TRUE(fWindow->Received(kStop).empty());
    EXPECT_EQ(fBar->FindItem("1 Second")->Message()->what, kPeriod);   // the item keeps its own
}

struct KeyCase {
    const char* name;
    uint32 character;
    uint32 modifiers;
    uint32 posted;   // 0: nothing
    // 1 when the key matches an item's shortcut, even if that item has no message; 0 when it
    // matches none.
    int32 menusBeginning;   // runs of MenusBeginning the key caused
};

TEST_F(WindowMenusTest, ShortcutsActAfterFreshStates)
{
    fWindow->onMenusBeginning = [this] { fBar->FindItem("Play")->SetEnabled(fPlayEnabled); };
    Open();
    const KeyCase cases[] = {
        {"lower case", 'p', B_COMMAND_KEY, kPlay, 1},
        {"upper case (caps lock)", 'P', B_COMMAND_KEY, kPlay, 1},
        {"punctuation", '.', B_COMMAND_KEY, kStop, 1},
        // The items take no further modifier: with one, the key is no shortcut at all.
        {"with shift", 'p', B_COMMAND_KEY | B_SHIFT_KEY, 0, 0},
        {"upper case with shift", 'P', B_COMMAND_KEY | B_SHIFT_KEY, 0, 0},
        {"with option (alt)", '.', B_COMMAND_KEY | B_OPTION_KEY, 0, 0},
        {"with control", 'p', B_COMMAND_KEY | B_CONTROL_KEY, 0, 0},
        {"in another menu", 'o', B_COMMAND_KEY, kOpen, 1},
        {"without the command key", 'p', 0, 0, 0},
        {"item without a message", 'x', B_COMMAND_KEY, 0, 1},
        {"no such shortcut", 'q', B_COMMAND_KEY, 0, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto counts = [this] {
            std::vector<size_t> n;
            for (uint32 what : {kPlay, kStop, kOpen})
                n.push_back(fWindow->Received(what).size());
            return n;
        };
        // All cases share one window and its messages add up, so each case compares with counts
        // taken just before its key.
        std::vector<size_t> expected = counts();
        // The indices follow the order in counts(): Play, Stop, Open. By the 'o' case two kPlay
        // and one kStop have arrived, so {2, 1, 0} becomes {2, 1, 1}.
        if (c.posted != 0)
            expected[c.posted == kPlay ? 0 : c.posted == kStop ? 1 : 2]++;
        int32 runs = fWindow->MenusBeginningCount();
        fHost->PressKey(c.character, c.modifiers);
        WaitIdle();
        EXPECT_EQ(fWindow->MenusBeginningCount(), runs + c.menusBeginning);
        EXPECT_EQ(counts(), expected);
    }
}

TEST_F(WindowMenusTest, AShortcutNeverActsOnAStaleEnabledState)
{
    fWindow->onMenusBeginning = [this] { fBar->FindItem("Play")->SetEnabled(fPlayEnabled); };
    Open();
    // Enabled as created; MenusBeginning is what disables it.
    fPlayEnabled = false;
    // The default modifiers must include the command key, since a plain 'p' posts nothing and the
    // second press below expects kPlay.
    fHost->PressKey('p');
    WaitIdle();
    EXPECT_TRUE(fWindow->Received(kPlay).empty());
    EXPECT_FALSE(FindModel(fHost->Menus().menus, "Play")->enabled) << "the desktop got the fresh states";

    // Now the last known state is disabled, and the key must still work because the hook enables
    // Play before the shortcut acts.
    fPlayEnabled = true;
    fHost->PressKey('p');
    WaitIdle();
    EXPECT_EQ(fWindow->Received(kPlay).size(), 1u);
    EXPECT_TRUE(FindModel(fHost->Menus().menus, "Play")->enabled);
}

TEST_F(WindowMenusTest, AnAlertBlocksTheWindowUntilAnswered)
{
    Open();
    fWindow->PostMessage(kAsk);
    host::AlertParams params;
    // Once the alert is seen, the window's thread is inside Go(), so the ping posted next has to
    // stay queued.
    ASSERT_TRUE(headless::WaitForAlert(&params));
    EXPECT_EQ(params.title, "about");
    EXPECT_EQ(params.text, "Pellorin\n");
    EXPECT_EQ(params.buttons, (std::vector<std::string>{"OK", "Cancel"}));

    fWindow->PostMessage(kPing);
    // The desktop does not wait for a window that waits for it.
    EXPECT_FALSE(fHost->OpenMenu());
    EXPECT_TRUE(fWindow->Received(kPing).empty());
    EXPECT_EQ(Asking()->answer, -1);

    // Index 1 is "Cancel"; the answer ends Go(), and the queued ping is then handled.
    headless::AnswerAlert(1);
    WaitIdle();
    EXPECT_EQ(Asking()->answer, 1);
    EXPECT_EQ(fWindow->Received(kPing).size(), 1u);
    // The refused request left nothing behind to run later.
    EXPECT_EQ(fWindow->MenusBeginningCount(), 0);
    // Comes after the check for zero runs, because a successful opening runs MenusBeginning
    // itself.
    EXPECT_TRUE(fHost->OpenMenu());
}

}   // namespace
