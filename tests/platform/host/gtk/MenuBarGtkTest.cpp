// The GTK host's menu bar and shortcuts: states refreshed once per opening before the menu
// shows, choices, Ctrl shortcuts reaching the window (and GTK acting on none itself), F10.
#include <gtk/gtk.h>

#include "AppDefs.h"
#include "GtkHostFixture.h"

namespace pellorin::host::test {

namespace {

MenuItemModel Item(int32 id, const char* label, char shortcut = 0, bool markable = false)
{
    MenuItemModel item;
    item.id = id;
    item.label = label;
    item.shortcut = shortcut;
    item.markable = markable;
    return item;
}

MenuBarModel TestModel()
{
    MenuItemModel file = Item(100, "File");
    file.isSubmenu = true;
    file.children = {Item(1, "First", 'P'), Item(2, "Second", '\\', true), Item(3, "Third", '.')};
    return MenuBarModel{{file}};
}

void CollectItems(GtkWidget* widget, void* data)
{
    auto* items = static_cast<std::vector<GtkWidget*>*>(data);
    if (GTK_IS_MENU_ITEM(widget)) {
        items->push_back(widget);
        if (GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget)))
            gtk_container_forall(GTK_CONTAINER(submenu), CollectItems, data);
    } else if (GTK_IS_CONTAINER(widget)) {
        gtk_container_forall(GTK_CONTAINER(widget), CollectItems, data);
    }
}

// The shortcut shown beside the menu item labelled label: its key and modifiers.
std::pair<guint, GdkModifierType> ShortcutOf(GtkWidget* toplevel, const std::string& label)
{
    std::vector<GtkWidget*> items;
    CollectItems(toplevel, &items);
    for (GtkWidget* item : items) {
        if (label != gtk_menu_item_get_label(GTK_MENU_ITEM(item)))
            continue;
        guint key = 0;
        GdkModifierType modifiers = GdkModifierType(0);
        gtk_accel_label_get_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(item))), &key, &modifiers);
        return {key, modifiers};
    }
    return {0, GdkModifierType(0)};
}

class MenuBarGtk : public GtkHostFixture {
protected:
    void SetUp() override
    {
        GtkHostFixture::SetUp();
        if (IsSkipped())
            return;
        fBar = fHost->MenuBarHeight();
        WindowParams params;
        params.title = Title();
        params.frame = BRect(50, 50, 350, 250);
        fWindow = fHost->CreateWindow(&fClient, params);
        fWindow->SetMenuBar(TestModel(), fBar);
        fWindow->Show();
        fXWindow = WaitForWindow(params.title);
        ASSERT_NE(fXWindow, 0u);
        ASSERT_TRUE(WaitForGeometry(fXWindow, {50, 50, 301, 201}));
        PumpFor(100);
    }

    void TearDown() override
    {
        if (fWindow != nullptr) {
            fProbe->Key("Escape");
            OnWindowThread([&] { fWindow.reset(); });
            PumpFor(20);
        }
    }

    // Opens "File" with the mouse, walks down to the count-th enabled item and takes it.
    void ChooseWithKeys(int count)
    {
        fProbe->Click(50 + 15, 50 + fBar / 2);
        PumpFor(150);
        for (int i = 0; i < count; i++) {
            fProbe->Key("Down");
            PumpFor(30);
        }
        fProbe->Key("Return");
        PumpFor(150);
    }

    FakeWindowClient fClient;
    std::unique_ptr<Window> fWindow;
    XID fXWindow = 0;
    int32 fBar = 0;
};

TEST_F(MenuBarGtk, EachOpeningRefreshesTheStatesOnceBeforeTheMenuShows)
{
    // First disabled: the keyboard skips it, so "Down" lands on Second.
    fClient.SetRefresh({{1, false, false}});
    ChooseWithKeys(1);
    EXPECT_EQ(fClient.Refreshes(), 1);
    EXPECT_EQ(fClient.Chosen(), std::vector<int32>{2});

    fClient.SetRefresh({{1, true, false}});
    ChooseWithKeys(1);
    EXPECT_EQ(fClient.Refreshes(), 2);
    EXPECT_EQ(fClient.Chosen(), (std::vector<int32>{2, 1}));

    // No answer in time: the states of the last opening stay.
    fClient.SetRefresh({{1, false, false}}, false);
    ChooseWithKeys(1);
    EXPECT_EQ(fClient.Refreshes(), 3);
    EXPECT_EQ(fClient.Chosen(), (std::vector<int32>{2, 1, 1}));
}

TEST_F(MenuBarGtk, StatesSetByTheWindowApplyAndChooseNothing)
{
    fClient.SetRefresh({}, false);
    OnWindowThread([&] {
        fWindow->SetMenuStates({{1, false, false}, {2, true, true}, {2, true, false}, {2, true, true}});
    });
    PumpFor(50);
    EXPECT_TRUE(fClient.Chosen().empty()) << "setting a mark read as a choice";

    ChooseWithKeys(1);
    EXPECT_EQ(fClient.Chosen(), std::vector<int32>{2});
}

TEST_F(MenuBarGtk, ShortcutLabelsReadCtrlAndCarryNoAccelerators)
{
    GtkWidget* toplevel = FindToplevel(Title());
    ASSERT_NE(toplevel, nullptr);
    EXPECT_EQ(ShortcutOf(toplevel, "First"), std::make_pair(guint(GDK_KEY_p), GDK_CONTROL_MASK));
    EXPECT_EQ(ShortcutOf(toplevel, "Second"), std::make_pair(guint(GDK_KEY_backslash), GDK_CONTROL_MASK));
    EXPECT_EQ(ShortcutOf(toplevel, "Third"), std::make_pair(guint(GDK_KEY_period), GDK_CONTROL_MASK));

    // Every Ctrl combination goes to the window only; GTK itself activates no item.
    struct Case {
        const char* chord;
        uint32 character;
        uint32 modifiers;
    };
    const Case cases[] = {
        {"ctrl+p", 'p', B_COMMAND_KEY},
        {"ctrl+backslash", '\\', B_COMMAND_KEY},
        {"ctrl+period", '.', B_COMMAND_KEY},
        {"ctrl+shift+p", 'p', B_COMMAND_KEY | B_SHIFT_KEY},
        {"ctrl+alt+period", '.', B_COMMAND_KEY | B_OPTION_KEY},
    };
    fProbe->Focus(fXWindow);
    size_t expected = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.chord);
        fProbe->Key(test.chord);
        expected++;
        ASSERT_TRUE(PumpUntil([&] { return fClient.Keys().size() == expected; }));
        EXPECT_EQ(fClient.Keys().back().character, test.character);
        EXPECT_EQ(fClient.Keys().back().modifiers, test.modifiers);
    }
    // Plain keys are not commands.
    fProbe->Key("p");
    fProbe->Key("ctrl+p");
    ASSERT_TRUE(PumpUntil([&] { return fClient.Keys().size() == expected + 1; }));
    EXPECT_EQ(fClient.Keys().back().character, uint32('p'));
    EXPECT_EQ(fClient.Refreshes(), 0);
    EXPECT_TRUE(fClient.Chosen().empty());
}

// On each layout the keys that make a shortcut's character give exactly Ctrl and that
// character: a Shift or AltGr the layout needs for it does not count, a further Shift or Alt
// does (those chords match no item).
TEST_F(MenuBarGtk, ShortcutsOnEachKeyboardLayoutCarryOnlyTheModifiersTheLayoutDidNotUse)
{
    struct Case {
        const char* layout;
        const char* chord;
        uint32 character;
        uint32 modifiers;
    };
    const Case cases[] = {
        {"fr", "ctrl+shift+semicolon", '.', B_COMMAND_KEY},
        {"fr", "ctrl+altgr+underscore", '\\', B_COMMAND_KEY},
        {"fr", "ctrl+a", 'a', B_COMMAND_KEY},
        {"fr", "ctrl+shift+a", 'a', B_COMMAND_KEY | B_SHIFT_KEY},
        {"de", "ctrl+period", '.', B_COMMAND_KEY},
        {"de", "ctrl+altgr+ssharp", '\\', B_COMMAND_KEY},
        {"de", "ctrl+z", 'z', B_COMMAND_KEY},
        {"es", "ctrl+period", '.', B_COMMAND_KEY},
        {"es", "ctrl+altgr+masculine", '\\', B_COMMAND_KEY},
        {"us", "ctrl+period", '.', B_COMMAND_KEY},
        {"us", "ctrl+backslash", '\\', B_COMMAND_KEY},
        {"us", "ctrl+shift+p", 'p', B_COMMAND_KEY | B_SHIFT_KEY},
        {"us", "ctrl+alt+period", '.', B_COMMAND_KEY | B_OPTION_KEY},
    };
    fProbe->Focus(fXWindow);
    size_t expected = 0;
    std::string layout;
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.layout) + " " + test.chord);
        if (test.layout != layout) {
            layout = test.layout;
            ASSERT_TRUE(fProbe->SetLayout(layout));
            PumpFor(200);   // GDK reads the new keyboard map
        }
        fProbe->Key(test.chord);
        expected++;
        ASSERT_TRUE(PumpUntil([&] { return fClient.Keys().size() == expected; }));
        EXPECT_EQ(fClient.Keys().back().character, test.character);
        EXPECT_EQ(fClient.Keys().back().modifiers, test.modifiers);
    }
}

// F10 opens the first menu as a click does, fresh states first; the arrows and Return then
// choose, and Escape closes it with nothing chosen.
TEST_F(MenuBarGtk, F10OpensTheMenusForTheKeyboard)
{
    fProbe->Focus(fXWindow);
    fClient.SetRefresh({{1, false, false}});
    fProbe->Key("F10");
    ASSERT_TRUE(PumpUntil([&] { return fClient.Refreshes() == 1; }));
    PumpFor(150);
    EXPECT_TRUE(fClient.Chosen().empty()) << "F10 chose an item by itself";
    fProbe->Key("Down");
    fProbe->Key("Return");
    ASSERT_TRUE(PumpUntil([&] { return !fClient.Chosen().empty(); }));
    EXPECT_EQ(fClient.Chosen(), std::vector<int32>{2}) << "Down skips the disabled First";

    fProbe->Key("F10");
    ASSERT_TRUE(PumpUntil([&] { return fClient.Refreshes() == 2; }));
    PumpFor(150);
    fProbe->Key("Escape");
    PumpFor(150);
    // Closed again: the next F10 opens it anew, and Ctrl shortcuts still reach the window.
    fClient.SetRefresh({{1, true, false}});
    fProbe->Key("F10");
    ASSERT_TRUE(PumpUntil([&] { return fClient.Refreshes() == 3; })) << "Escape left the menu open";
    PumpFor(150);
    EXPECT_EQ(fClient.Chosen(), std::vector<int32>{2}) << "Escape chose an item";
    fProbe->Key("Down");
    fProbe->Key("Return");
    ASSERT_TRUE(PumpUntil([&] { return fClient.Chosen().size() == 2; }));
    EXPECT_EQ(fClient.Chosen()[1], 1);
    EXPECT_TRUE(fClient.Keys().empty()) << "F10 or the menu's keys went to the window";
    fProbe->Key("ctrl+p");
    ASSERT_TRUE(PumpUntil([&] { return fClient.Keys().size() == 1; }));
    EXPECT_EQ(fClient.Keys()[0].character, uint32('p'));
}

}   // namespace

}   // namespace pellorin::host::test
