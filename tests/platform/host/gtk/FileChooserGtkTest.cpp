// The GTK host's open panel: Open takes a file and enters a folder, Use Folder takes a
// folder, Cancel and the close button only hide; a later showing opens where the user left
// the last one, and a hidden panel keeps no dialog; the dialog belongs to the program's
// window and first opens centred on it.
#include <gtk/gtk.h>

#include <memory>

#include "GtkHostFixture.h"
#include "RecordingPanelClient.h"
#include "TemporaryDirectory.h"

namespace pellorin::host::test {

namespace {

// Every test starts with a fresh folder holding a.png and sub/b.png, and with a panel that has
// shown nothing yet. The panel is called from window threads, while the dialog itself is driven
// here on the main thread by GTK calls. A chooser pointer from Show is good only until the panel
// hides, because the dialog does not outlive the hide; that is why the tests call Show again for
// each new showing.
class FileChooserGtk : public GtkHostFixture {
protected:
    void SetUp() override
    {
        GtkHostFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked about
        // here before fHost is used.
        if (IsSkipped())
            return;
        fDirectory = std::make_unique<TemporaryDirectory>("panel");
        fRoot = fDirectory->Path();
        ASSERT_FALSE(fRoot.empty());
        fDirectory->MakeDirectory("sub");
        fDirectory->Write("a.png", "picture");
        fDirectory->Write("sub/b.png", "picture");
        OnWindowThread([&] { fPanel = fHost->CreateOpenPanel(&fClient); });
    }

    void TearDown() override
    {
        // TearDown also runs after a skipped or failed SetUp, when there is no panel yet. The
        // panel goes first, while its client and the folder it may list still exist.
        if (fPanel != nullptr) {
            OnWindowThread([&] { fPanel.reset(); });
            PumpFor(20);
        }
        fDirectory.reset();
    }

    // Shows the panel from a window thread and returns its dialog once on screen.
    GtkFileChooser* Show(const std::string& folder)
    {
        OnWindowThread([&] { fPanel->Show(folder); });
        EXPECT_TRUE(fPanel->IsShowing());
        // The panel has to count as showing as soon as Show has returned; the dialog reaches the
        // screen later. Callers get null when it never does, and must check for it.
        if (WaitForWindow("Open") == 0)
            return nullptr;
        GtkWidget* dialog = FindToplevel("Open");
        return dialog != nullptr ? GTK_FILE_CHOOSER(dialog) : nullptr;
    }

    // Selects path once the folder shown has loaded.
    bool Select(GtkFileChooser* chooser, const std::string& path)
    {
        // GTK loads a folder asynchronously and a selection made too early may be lost, so each
        // round selects again and then reads back what is selected. The name read is null while
        // nothing is selected, and is the caller's to free.
        return PumpUntil([&] {
            gtk_file_chooser_select_filename(chooser, path.c_str());
            char* selected = gtk_file_chooser_get_filename(chooser);
            bool done = selected != nullptr && path == selected;
            g_free(selected);
            return done;
        });
    }

    static std::string CurrentFolder(GtkFileChooser* chooser)
    {
        // GTK returns a new string, or null when it has no local folder to name. Null becomes an
        // empty string, which matches no folder a test waits for.
        char* folder = gtk_file_chooser_get_current_folder(chooser);
        std::string result = folder != nullptr ? folder : "";
        g_free(folder);
        return result;
    }

    void Press(GtkFileChooser* chooser, const char* label)
    {
        // A missing button ends only this helper, not the test that called it; the test goes on
        // and fails at its next check.
        GtkWidget* button = FindButton(GTK_WIDGET(chooser), label);
        ASSERT_NE(button, nullptr) << label;
        // Emits the click directly, so neither pointer nor focus matters. The pump afterwards
        // gives the dialog time to act on it before the test looks.
        gtk_button_clicked(GTK_BUTTON(button));
        PumpFor(50);
    }

    bool WaitForLog(const std::vector<std::string>& log)
    {
        // Compares the whole log since the test began, so a later showing repeats the earlier
        // entries: after two cancelled showings the log is "hidden", "hidden". A wrong order never
        // matches and the wait runs out.
        return PumpUntil([&] { return fClient.Log() == log; });
    }

    static int Dialogs()
    {
        // GTK lists hidden toplevels as well as mapped ones, so a dialog that was only hidden is
        // still counted. The list is ours to free, the windows in it are not.
        GList* windows = gtk_window_list_toplevels();
        int count = 0;
        for (GList* item = windows; item != nullptr; item = item->next)
            count += GTK_IS_FILE_CHOOSER_DIALOG(item->data) ? 1 : 0;
        g_list_free(windows);
        return count;
    }

    // Declared before fPanel, so that it is destroyed after the panel that holds its address.
    RecordingPanelClient fClient;
    std::unique_ptr<OpenPanel> fPanel;
    std::unique_ptr<TemporaryDirectory> fDirectory;
    std::string fRoot;
};

TEST_F(FileChooserGtk, OpenTakesTheSelectedFileAndHides)
{
    GtkFileChooser* chooser = Show(fRoot);
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return CurrentFolder(chooser) == fRoot; }));
    ASSERT_TRUE(Select(chooser, fRoot + "/a.png"));
    Press(chooser, "Open");
    EXPECT_TRUE(WaitForLog({"chose " + fRoot + "/a.png", "hidden"}));
    EXPECT_FALSE(fPanel->IsShowing());
    EXPECT_TRUE(PumpUntil([&] { return fProbe->Find("Open") == 0; }));
}

TEST_F(FileChooserGtk, OpenEntersAFolderAndUseFolderTakesOne)
{
    GtkFileChooser* chooser = Show(fRoot);
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(Select(chooser, fRoot + "/sub"));
    Press(chooser, "Open");
    EXPECT_TRUE(PumpUntil([&] { return CurrentFolder(chooser) == fRoot + "/sub"; }));
    // Entering a folder is no choice: the client hears nothing and the panel stays up. The next
    // press, with nothing selected inside sub, takes sub itself.
    EXPECT_TRUE(fClient.Log().empty());
    EXPECT_TRUE(fPanel->IsShowing());
    Press(chooser, "Use Folder");
    EXPECT_TRUE(WaitForLog({"chose " + fRoot + "/sub", "hidden"}));

    // The next showing opens in the folder entered; a folder selected but not entered is
    // the one taken.
    chooser = Show(fRoot);
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return CurrentFolder(chooser) == fRoot + "/sub"; }));
    // Back in the root with sub only selected, the two possible answers differ: the current folder
    // would give the root, the selection gives sub.
    gtk_file_chooser_set_current_folder(chooser, fRoot.c_str());
    ASSERT_TRUE(Select(chooser, fRoot + "/sub"));
    Press(chooser, "Use Folder");
    EXPECT_TRUE(WaitForLog({"chose " + fRoot + "/sub", "hidden", "chose " + fRoot + "/sub", "hidden"}));
}

TEST_F(FileChooserGtk, AFileTypedByItsPathIsRememberedByItsFolder)
{
    GtkFileChooser* chooser = Show(fRoot);
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return CurrentFolder(chooser) == fRoot; }));
    // Ctrl+L opens the location entry, which takes the focus; the path goes in whole, as a
    // paste puts it.
    fProbe->Focus(fProbe->Find("Open"));
    // The key goes to whichever window has the X focus, so the dialog has to be focused first.
    fProbe->Key("ctrl+l");
    GtkWidget* entry = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        entry = gtk_window_get_focus(GTK_WINDOW(chooser));
        return entry != nullptr && GTK_IS_ENTRY(entry);
    }));
    gtk_entry_set_text(GTK_ENTRY(entry), (fRoot + "/sub/b.png").c_str());
    Press(chooser, "Open");
    ASSERT_TRUE(WaitForLog({"chose " + fRoot + "/sub/b.png", "hidden"}));

    chooser = Show(fRoot);
    ASSERT_NE(chooser, nullptr);
    // The user never entered sub in the dialog; only the path of the chosen file can have led
    // there.
    EXPECT_TRUE(PumpUntil([&] { return CurrentFolder(chooser) == fRoot + "/sub"; }))
        << "opened in " << CurrentFolder(chooser);
}

TEST_F(FileChooserGtk, CancelCloseAndHideOnlyHideAndLeaveNoDialogWatching)
{
    GtkFileChooser* chooser = Show(fRoot);
    ASSERT_NE(chooser, nullptr);
    Press(chooser, "Cancel");
    EXPECT_TRUE(WaitForLog({"hidden"}));
    EXPECT_FALSE(fPanel->IsShowing());

    // Asking for another directory than last time wins over the folder the user left; asking for
    // the same one again, as other tests do, does not.
    chooser = Show(fRoot + "/sub");
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return CurrentFolder(chooser) == fRoot + "/sub"; }))
        << "a directory the owner had not given before counts";
    fProbe->RequestClose(fProbe->Find("Open"));
    EXPECT_TRUE(WaitForLog({"hidden", "hidden"}));

    chooser = Show(fRoot);
    ASSERT_NE(chooser, nullptr);
    OnWindowThread([&] { fPanel->Hide(); });
    EXPECT_TRUE(WaitForLog({"hidden", "hidden", "hidden"}));
    EXPECT_TRUE(PumpUntil([&] { return fProbe->Find("Open") == 0; }));
    // A hidden dialog would go on watching the folder it listed.
    EXPECT_TRUE(PumpUntil([&] { return Dialogs() == 0; }));
}

TEST_F(FileChooserGtk, ALaterRequestKeepsTheFolderSizeAndPlaceTheUserLeft)
{
    GtkFileChooser* chooser = Show(fRoot);
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return CurrentFolder(chooser) == fRoot; }));
    gtk_file_chooser_set_current_folder(chooser, (fRoot + "/sub").c_str());
    ASSERT_TRUE(PumpUntil([&] { return CurrentFolder(chooser) == fRoot + "/sub"; }));

    // Asked again while on screen: the same dialog, still where the user is.
    GtkFileChooser* again = Show(fRoot);
    // The same pointer proves that no second dialog was made. The pump after it leaves time for an
    // unwanted folder change to load before the folder is checked.
    EXPECT_EQ(again, chooser);
    PumpFor(100);
    EXPECT_EQ(CurrentFolder(chooser), fRoot + "/sub");

    XID dialog = fProbe->Find("Open");
    const X11Probe::Geometry moved{40, 30, 700, 500};
    fProbe->MoveResize(dialog, moved);
    // The move has to have taken effect before Cancel, otherwise the dialog could be hidden with
    // its old size and place.
    ASSERT_TRUE(WaitForGeometry(dialog, moved));
    Press(chooser, "Cancel");
    ASSERT_TRUE(WaitForLog({"hidden"}));

    chooser = Show(fRoot);
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return CurrentFolder(chooser) == fRoot + "/sub"; }))
        << "the panel went back to the owner's directory";
    EXPECT_TRUE(WaitForGeometry(fProbe->Find("Open"), moved));
}

TEST_F(FileChooserGtk, BelongsToTheProgramWindowAndOpensCentredOnIt)
{
    FakeWindowClient client;
    WindowParams params;
    params.title = Title();
    params.frame = BRect(400, 300, 600, 450);
    XID window = 0;
    std::unique_ptr<Window> program = OpenWindow(&client, params, &window);
    ASSERT_NE(window, 0u);
    // BRect edges are inclusive: 400 to 600 is 201 pixels wide, 300 to 450 is 151 high.
    ASSERT_TRUE(WaitForGeometry(window, {400, 300, 201, 151}));

    GtkFileChooser* chooser = Show(fRoot);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(GTK_WIDGET(gtk_window_get_transient_for(GTK_WINDOW(chooser))), FindToplevel(Title()));
    XID dialog = fProbe->Find("Open");
    X11Probe::Geometry outer, inner;
    EXPECT_TRUE(PumpUntil([&] {
        outer = fProbe->ClientGeometry(window);
        inner = fProbe->ClientGeometry(dialog);
        // Compares doubled centres, which keeps odd sizes in whole numbers. The window's is 2 *
        // 400 + 201 = 1001 across; a dialog 700 wide at x 150 gives 1000, a difference of 1. The
        // limit of 2 allows the centre to be one pixel off.
        return std::abs(2 * inner.x + inner.width - 2 * outer.x - outer.width) <= 2
            && std::abs(2 * inner.y + inner.height - 2 * outer.y - outer.height) <= 2;
    })) << "the dialog at "
        << inner.x << "," << inner.y << " (" << inner.width << "x" << inner.height
        << ") is not centred on the program's window";

    Press(chooser, "Cancel");
    // The window is destroyed on a window thread, while the client it reports to still exists.
    OnWindowThread([&] { program.reset(); });
}

}   // namespace

}   // namespace pellorin::host::test
