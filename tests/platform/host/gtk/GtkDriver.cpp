/*
 * Plays the user and the clock for the contract cases by running the GTK main loop on the test's
 * own thread, so that dialogs and windows make progress while a case waits. Panels and alerts are
 * found among GTK's toplevels and answered by clicking their own buttons, whereas window content
 * and bells come from the X server through fProbe. Nothing here remembers a dialog between calls:
 * each call looks for the mapped one again.
 */
#include "GtkDriver.h"

#include <gtk/gtk.h>

namespace pellorin::host::test {

void GtkDriver::SetUp()
{
    GtkHostFixture::SetUp();
    // Bells count from here on, so this has to come before the case makes the host ring.
    if (!IsSkipped())
        fProbe->WatchBells();
}

void GtkDriver::AdvanceTime(bigtime_t delta)
{
    // The real clock cannot be moved: wait until it has moved that far.
    bigtime_t until = fHost->Now() + delta;
    // The limit is in milliseconds and delta in microseconds: a delta of 2000000 gives 2000 +
    // 5000, so 5 s of slack remain however long the step is.
    EXPECT_TRUE(PumpUntil([&] { return fHost->Now() >= until; }, int(delta / 1000) + 5000));
}

bool GtkDriver::Await(const std::function<bool()>& done)
{
    return PumpUntil(done);
}

void GtkDriver::Idle(int milliseconds)
{
    PumpFor(milliseconds);
}

void GtkDriver::Join(std::future<void>& call)
{
    Finish(call);
}

void GtkDriver::RunOnWindowThread(const std::function<void()>& call)
{
    OnWindowThread(call);
}

void GtkDriver::RunMainLoop(MainLoopClient* client)
{
    struct Watchdog {
        bool fired = false;
    } watchdog;
    guint timer = g_timeout_add_seconds(
        10,
        [](void* data) -> gboolean {
            ADD_FAILURE() << "the main loop did not end";
            static_cast<Watchdog*>(data)->fired = true;
            gtk_main_quit();
            return G_SOURCE_REMOVE;
        },
        &watchdog);
    fHost->RunMainLoop(client);
    // Once fired, the timer has removed itself by its return value, and GLib complains about
    // removing a source that is gone. If it has not fired it must go now, as it points to a local
    // variable.
    if (!watchdog.fired)
        g_source_remove(timer);
}

int GtkDriver::Bells()
{
    return fProbe->Bells();
}

Snapshot GtkDriver::TakeSnapshot(const std::string& title)
{
    XID window = fProbe->Find(title);
    if (window == 0)
        return Snapshot();
    X11Probe::Geometry area = fProbe->ClientGeometry(window);
    std::vector<uint32_t> pixels = fProbe->Pixels(area.x, area.y, area.width, area.height);
    return Snapshot{area.width, area.height, std::vector<uint32>(pixels.begin(), pixels.end())};
}

GtkFileChooser* GtkDriver::WaitForPanel()
{
    GtkFileChooser* chooser = nullptr;
    // The result can be ignored: chooser stays null when the wait runs out, and the callers check
    // that.
    PumpUntil([&] {
        GList* windows = gtk_window_list_toplevels();
        for (GList* item = windows; item != nullptr && chooser == nullptr; item = item->next) {
            // Toplevels include dialogs that exist but are not on screen, hence the test for
            // mapped.
            if (GTK_IS_FILE_CHOOSER_DIALOG(item->data) && gtk_widget_get_mapped(GTK_WIDGET(item->data)))
                chooser = GTK_FILE_CHOOSER(item->data);
        }
        g_list_free(windows);
        return chooser != nullptr;
    });
    return chooser;
}

void GtkDriver::AnswerPanel(const std::string& path)
{
    GtkFileChooser* chooser = WaitForPanel();
    ASSERT_NE(chooser, nullptr) << "no panel showed";
    // The entry can be selected once the folder shown has loaded.
    ASSERT_TRUE(PumpUntil([&] {
        gtk_file_chooser_select_filename(chooser, path.c_str());
        char* selected = gtk_file_chooser_get_filename(chooser);
        bool done = selected != nullptr && path == selected;
        g_free(selected);
        return done;
    })) << path;
    gtk_button_clicked(GTK_BUTTON(FindButton(GTK_WIDGET(chooser), "Open")));
}

void GtkDriver::DismissPanel()
{
    GtkFileChooser* chooser = WaitForPanel();
    ASSERT_NE(chooser, nullptr) << "no panel showed";
    gtk_button_clicked(GTK_BUTTON(FindButton(GTK_WIDGET(chooser), "Cancel")));
}

GtkDialog* GtkDriver::ShowingAlert()
{
    GList* windows = gtk_window_list_toplevels();
    GtkDialog* found = nullptr;
    for (GList* item = windows; item != nullptr && found == nullptr; item = item->next) {
        if (GTK_IS_MESSAGE_DIALOG(item->data) && gtk_widget_get_mapped(GTK_WIDGET(item->data)))
            found = GTK_DIALOG(item->data);
    }
    g_list_free(windows);
    return found;
}

bool GtkDriver::WaitForAlert(AlertParams* shown)
{
    GtkDialog* dialog = nullptr;
    // On a timeout shown is left untouched.
    if (!PumpUntil([&] { return (dialog = ShowingAlert()) != nullptr; }))
        return false;
    const char* title = gtk_window_get_title(GTK_WINDOW(dialog));
    shown->title = title != nullptr ? title : "";
    char* text = nullptr;
    // The property is handed over as a copy, which has to be freed.
    g_object_get(dialog, "text", &text, nullptr);
    shown->text = text != nullptr ? text : "";
    g_free(text);
    // The buttons answer their index.
    shown->buttons.clear();
    // Asks for the button answering 0, then 1, and so on, the count so far being the next index.
    // With two buttons, the request for 2 finds none and ends the loop.
    for (GtkWidget* button; (button = gtk_dialog_get_widget_for_response(dialog, int(shown->buttons.size())));)
        shown->buttons.emplace_back(gtk_button_get_label(GTK_BUTTON(button)));
    return true;
}

void GtkDriver::AnswerAlert(int32 button)
{
    GtkDialog* dialog = ShowingAlert();
    // Does not wait, so the alert has to be on screen already, as after WaitForAlert. No alert and
    // an index without a button both end in null.
    GtkWidget* pressed = dialog != nullptr ? gtk_dialog_get_widget_for_response(dialog, button) : nullptr;
    ASSERT_NE(pressed, nullptr) << "no alert shows a button " << button;
    gtk_button_clicked(GTK_BUTTON(pressed));
}

bool GtkDriver::AlertShowing()
{
    return ShowingAlert() != nullptr;
}

}   // namespace pellorin::host::test
