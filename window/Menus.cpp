// The menu bar: built once, its marks and enabled states derived from the window's state
// each time a menu is about to open.
#include "DisplayWindow.h"

#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>

#include <cstddef>
#include <initializer_list>

#include "DisplayView.h"
#include "MessageCodes.h"

namespace {

// MakeMenus puts the seconds into the item's message, and MenusBeginning searches the same table
// for the item to mark, so a new period takes one new row. Its label must be used nowhere else in
// the bar, and its seconds may not exceed 2147, the longest period SetPeriod accepts.
struct PeriodChoice {
    const char* label;
    int32 seconds;
};

const PeriodChoice kPeriods[] = {
    {"No Delay", 0},
    {"1 Second", 1},
    {"3 Seconds", 3},
    {"5 Seconds", 5},
    {"10 Seconds", 10},
    {"1 Minute", 60},
    {"5 Minutes", 300},
};

// Items are found by their label, which is unique in the tree; a missing one is skipped.
void SetMarked(BMenuBar* bar, const char* label, bool marked)
{
    if (BMenuItem* item = bar->FindItem(label))
        item->SetMarked(marked);
}

void SetEnabled(BMenuBar* bar, const char* label, bool enabled)
{
    if (BMenuItem* item = bar->FindItem(label))
        item->SetEnabled(enabled);
}

}   // namespace

// Sets no target on the items, so their messages go to the window the bar is attached to and
// arrive in MessageReceived.
BRect CDisplayWindow::MakeMenus(BRect frame)
{
    fMenuBar = new BMenuBar(frame, "displaymenu", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_ITEMS_IN_ROW, true);

    BMenu* file = new BMenu("File", B_ITEMS_IN_COLUMN);
    file->AddItem(new BMenuItem("Pellorin Directory...", new BMessage(MSG_CHOOSE_DIRECTORY), 'D', 0));
    fMenuBar->AddItem(file);

    BMenu* edit = new BMenu("Edit", B_ITEMS_IN_COLUMN);
    // The Edit items carry no message, so they have no command to send; MenusBeginning keeps them
    // disabled.
    edit->AddItem(new BMenuItem("Cut", NULL, 'X', 0));
    edit->AddItem(new BMenuItem("Copy", NULL, 'C', 0));
    edit->AddItem(new BMenuItem("Paste", NULL, 'V', 0));
    edit->AddItem(new BMenuItem("Clear", NULL, 0, 0));
    edit->AddItem(new BMenuItem("Select All", NULL, 'A', 0));
    fMenuBar->AddItem(edit);

    BMenu* controls = new BMenu("Controls", B_ITEMS_IN_COLUMN);
    controls->AddItem(new BMenuItem("Full Screen", new BMessage(MSG_FULL_SCREEN), '\\', 0));
    controls->AddItem(new BMenuItem("Display File Names", new BMessage(MSG_TOGGLE_NAMES), 0, 0));
    controls->AddItem(new BMenuItem("Loop Directory", new BMessage(MSG_TOGGLE_LOOP), 0, 0));

    BMenu* period = new BMenu("Period", B_ITEMS_IN_COLUMN);
    for (const PeriodChoice& choice : kPeriods) {
        // An item owns and deletes its message, so each row needs one of its own.
        BMessage* message = new BMessage(MSG_SET_PERIOD);
        message->AddInt32("period", choice.seconds);
        period->AddItem(new BMenuItem(choice.label, message, 0, 0));
    }
    controls->AddItem(period);
    controls->AddSeparatorItem();
    controls->AddItem(new BMenuItem("Play", new BMessage(MSG_PLAY), 'P', 0));
    controls->AddItem(new BMenuItem("Stop", new BMessage(MSG_STOP), '.', 0));
    controls->AddItem(new BMenuItem("Pause", new BMessage(MSG_PAUSE), 'U', 0));
    controls->AddItem(new BMenuItem("Forward", new BMessage(MSG_FORWARD), 'F', 0));
    controls->AddItem(new BMenuItem("Back", new BMessage(MSG_BACK), 'B', 0));
    fMenuBar->AddItem(controls);

    BMenu* help = new BMenu("Help", B_ITEMS_IN_COLUMN);
    help->AddItem(new BMenuItem("View Help File", new BMessage(MSG_HELP), 0, 0));
    help->AddItem(new BMenuItem("About Pellorin...", new BMessage(MSG_ABOUT), 0, 0));
    fMenuBar->AddItem(help);

    AddChild(fMenuBar);
    // Read after AddChild, because the bar is built to resize itself and settles its size when it
    // is attached.
    return fMenuBar->Frame();
}

void CDisplayWindow::MenusBeginning()
{
    SetMarked(fMenuBar, "Full Screen", fFullScreen);
    SetMarked(fMenuBar, "Display File Names", fView->IsNameDisplayed());
    SetMarked(fMenuBar, "Loop Directory", fLoop);

    // The Period menu is not in radio mode, so the old mark must be cleared by hand or two periods
    // would show as chosen.
    if (BMenuItem* periodItem = fMenuBar->FindItem("Period")) {
        if (BMenu* periodMenu = periodItem->Submenu()) {
            if (BMenuItem* marked = periodMenu->FindMarked())
                marked->SetMarked(false);
        }
    }
    // fPeriod is in microseconds: 300000000 gives 300 and marks "5 Minutes". A period that matches
    // no row leaves the menu without a mark.
    int32 seconds = fPeriod / 1000000;
    for (const PeriodChoice& choice : kPeriods) {
        if (choice.seconds == seconds) {
            SetMarked(fMenuBar, choice.label, true);
            break;
        }
    }

    // A nonzero fNextSlideTime means the show is running. Play is offered while it is not, Pause
    // while it is, and Stop while it is running or paused.
    SetEnabled(fMenuBar, "Play", fNextSlideTime == 0);
    SetEnabled(fMenuBar, "Stop", fNextSlideTime != 0 || fPaused);
    SetEnabled(fMenuBar, "Pause", fNextSlideTime != 0);
    // The same bounds that Forward and Back check: with five slides, Forward is enabled up to
    // index 3 and Back from index 1.
    SetEnabled(fMenuBar, "Forward", fDirectoryLoaded && fSlideIndex < fSlideNames.CountItems() - 1);
    SetEnabled(fMenuBar, "Back", fDirectoryLoaded && fSlideIndex > 0);

    for (const char* label : {"Cut", "Copy", "Paste", "Clear", "Select All"})
        SetEnabled(fMenuBar, label, false);
}
