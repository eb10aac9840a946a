// The menu tree: ownership, lookups at any depth, marks and enabled states.
#include <gtest/gtest.h>

#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>

namespace {

// Counts destructions in an int that belongs to the test and must outlive the item, which shows
// when a menu deletes what it holds.
class CountedItem : public BMenuItem {
public:
    CountedItem(const char* label, BMessage* message, int* deleted) : BMenuItem(label, message), fDeleted(deleted) {}
    ~CountedItem() override { (*fDeleted)++; }

private:
    int* fDeleted;
};

// "Controls" holding "Play" and the submenu "Period" with three items, then a separator.
class MenuTest : public ::testing::Test {
protected:
    // In "Controls" the indexes are 0 for "Play", 1 for the item that opens "Period" and 2 for the
    // separator. The tests below rely on this order.
    void SetUp() override
    {
        bar = new BMenuBar(BRect(0, 0, 100, 10), "bar");
        controls = new BMenu("Controls");
        play = new BMenuItem("Play", new BMessage(FourCC("PLAY")), 'P');
        controls->AddItem(play);
        period = new BMenu("Period");
        for (const char* label : {"1 Second", "3 Seconds", "5 Seconds"}) {
            BMessage* message = new BMessage(FourCC("PERI"));
            // The first character of the label gives the value: '3' - '0' is 3 for "3 Seconds".
            message->AddInt32("period", label[0] - '0');
            period->AddItem(new BMenuItem(label, message));
        }
        controls->AddItem(period);
        controls->AddSeparatorItem();
        bar->AddItem(controls);
    }
    // Deleting the bar deletes the whole tree, so the other three pointers are only borrowed, and
    // a test may delete a part of the tree beforehand.
    void TearDown() override { delete bar; }

    BMenuBar* bar = nullptr;
    BMenu* controls = nullptr;
    BMenu* period = nullptr;
    BMenuItem* play = nullptr;
};

TEST_F(MenuTest, FindItemSearchesEveryDepth)
{
    EXPECT_EQ(bar->FindItem("Play"), play);
    BMenuItem* five = bar->FindItem("5 Seconds");
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->Menu(), period);
    EXPECT_EQ(bar->FindItem("Period")->Submenu(), period);
    EXPECT_EQ(bar->FindItem("Controls")->Submenu(), controls);
    EXPECT_EQ(bar->FindItem("Missing"), nullptr);
    EXPECT_EQ(bar->FindItem(""), nullptr);   // the separator has no label to find
    // All three items of "Period" carry this code; the search returns the first in menu order.
    EXPECT_EQ(bar->FindItem(FourCC("PERI")), bar->FindItem("1 Second"));
    EXPECT_EQ(bar->FindItem(FourCC("NONE")), nullptr);
}

// Adding a BMenu wraps it in a new item labelled with the menu's name and carrying no message.
// Item and menu then refer to each other: Submenu leads down, Superitem and Supermenu lead up.
TEST_F(MenuTest, AddingAMenuAppendsAnItemThatOpensIt)
{
    ASSERT_EQ(controls->CountItems(), 3);
    BMenuItem* opener = controls->ItemAt(1);
    EXPECT_STREQ(opener->Label(), "Period");
    EXPECT_EQ(opener->Submenu(), period);
    EXPECT_EQ(opener->Message(), nullptr);
    EXPECT_EQ(period->Superitem(), opener);
    EXPECT_EQ(period->Supermenu(), controls);
    EXPECT_EQ(controls->Supermenu(), bar);
    EXPECT_TRUE(controls->ItemAt(2)->IsSeparator());
    EXPECT_EQ(controls->IndexOf(play), 0);

    // A menu opens from one item only.
    EXPECT_FALSE(bar->AddItem(period));
}

TEST_F(MenuTest, ItemsStartEnabledAndUnmarked)
{
    for (const char* label : {"Play", "Period", "1 Second", "3 Seconds", "5 Seconds"}) {
        BMenuItem* item = bar->FindItem(label);
        ASSERT_NE(item, nullptr) << label;
        EXPECT_TRUE(item->IsEnabled()) << label;
        EXPECT_FALSE(item->IsMarked()) << label;
    }
    // Starting from 1 shows that Shortcut really writes the 0 and does not leave the variable
    // alone.
    uint32 modifiers = 1;
    EXPECT_EQ(play->Shortcut(&modifiers), 'P');
    EXPECT_EQ(modifiers, 0u);
    EXPECT_EQ(play->Command(), FourCC("PLAY"));
    int32 seconds = 0;
    EXPECT_EQ(bar->FindItem("3 Seconds")->Message()->FindInt32("period", &seconds), B_OK);
    EXPECT_EQ(seconds, 3);
}

TEST_F(MenuTest, FindMarkedLooksOnlyInItsOwnMenu)
{
    EXPECT_EQ(period->FindMarked(), nullptr);
    // The items are marked in the reverse of their menu order, so finding "3 Seconds" shows that
    // position decides, not which was marked last.
    bar->FindItem("5 Seconds")->SetMarked(true);
    bar->FindItem("3 Seconds")->SetMarked(true);
    EXPECT_EQ(period->FindMarked(), bar->FindItem("3 Seconds"));
    EXPECT_EQ(controls->FindMarked(), nullptr);

    // With "3 Seconds" cleared, "5 Seconds" is found: marking one item had not unmarked the other.
    period->FindMarked()->SetMarked(false);
    EXPECT_EQ(period->FindMarked(), bar->FindItem("5 Seconds"));
}

TEST_F(MenuTest, MenusOwnTheirItemsUntilRemoved)
{
    int deleted = 0;
    // This menu is never attached to the bar, so TearDown does not reach it and the test deletes
    // it itself.
    BMenu* menu = new BMenu("Edit");
    CountedItem* cut = new CountedItem("Cut", nullptr, &deleted);
    CountedItem* copy = new CountedItem("Copy", new BMessage(FourCC("COPY")), &deleted);
    EXPECT_TRUE(menu->AddItem(cut));
    // Index 0 inserts in front, leaving "Copy" at 0 and "Cut" at 1.
    EXPECT_TRUE(menu->AddItem(copy, 0));
    EXPECT_FALSE(menu->AddItem(cut));   // already in a menu
    // The cast picks the overload for items, since a bare nullptr would fit the one for menus as
    // well.
    EXPECT_FALSE(menu->AddItem(static_cast<BMenuItem*>(nullptr)));
    EXPECT_EQ(menu->ItemAt(0), copy);

    // Removal hands the item back to the caller, who must delete it; an index out of range yields
    // nullptr and removes nothing.
    EXPECT_EQ(menu->RemoveItem(1), cut);
    EXPECT_EQ(cut->Menu(), nullptr);
    EXPECT_EQ(menu->RemoveItem(5), nullptr);

    delete menu;
    EXPECT_EQ(deleted, 1);   // the copy item, with its message
    delete cut;
    EXPECT_EQ(deleted, 2);
}

TEST_F(MenuTest, DeletingAnItemTakesItOutOfItsMenu)
{
    // The item's destructor takes it out of its menu. Otherwise the count would be wrong and
    // TearDown would delete the item a second time.
    delete bar->FindItem("3 Seconds");
    EXPECT_EQ(period->CountItems(), 2);
    EXPECT_EQ(bar->FindItem("3 Seconds"), nullptr);

    // A submenu deleted on its own leaves an item that opens nothing.
    delete period;
    // The opening item stays in "Controls" but has forgotten its menu, so deleting the bar later
    // does not delete that menu again.
    EXPECT_EQ(bar->FindItem("Period")->Submenu(), nullptr);
}

}   // namespace
