// The GTK host's modal alert: the calling thread waits while the main thread shows it, and
// gets the index of the button that answered.
#include <gtk/gtk.h>

#include <future>

#include "GtkHostFixture.h"

namespace pellorin::host::test {

namespace {

using AlertGtk = GtkHostFixture;

// An alert's buttons and how it is answered: by pressing the button labelled button, else by
// the key chord (or, for "close", the window manager's close request).
struct Answer {
    std::vector<std::string> buttons;
    std::string button;
    std::string chord;
    int32 expected;
};

TEST_F(AlertGtk, WindowThreadGetsTheIndexOfTheAnsweringButton)
{
    const std::vector<std::string> one = {"OK"};
    const std::vector<std::string> three = {"One", "Two", "Three"};
    const Answer answers[] = {
        {one, "", "Return", 0},
        {one, "", "Escape", 0},
        {one, "", "close", 0},
        {three, "Two", "", 1},
        {three, "", "Return", 2},
        {three, "", "Escape", 0},
    };
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.button + answer.chord + " of " + std::to_string(answer.buttons.size()));
        std::string title = Title();
        auto result = std::async(std::launch::async, [&] {
            return fHost->RunAlert(AlertParams{title, "Pellorin\nalert text\n", answer.buttons});
        });
        XID dialog = WaitForWindow(title);
        ASSERT_NE(dialog, 0u);
        PumpFor(50);
        if (!answer.button.empty()) {
            gtk_button_clicked(GTK_BUTTON(FindButton(FindToplevel(title), answer.button)));
        } else if (answer.chord == "close") {
            fProbe->RequestClose(dialog);
        } else {
            fProbe->Focus(dialog);
            fProbe->Key(answer.chord);
        }
        bool answered =
            PumpUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        if (!answered) {
            ADD_FAILURE() << "the alert did not answer";
            if (GtkWidget* stuck = FindToplevel(title))
                gtk_dialog_response(GTK_DIALOG(stuck), 0);
        }
        EXPECT_EQ(Finish(result), answer.expected);
        EXPECT_TRUE(PumpUntil([&] { return fProbe->Find(title) == 0; }));
    }
}

TEST_F(AlertGtk, MainThreadRunsTheLoopWhileItWaits)
{
    struct Timers {
        std::string title;
        bool pressed = false;
    } timers{Title()};
    // Pressed from a timer, which only fires if the main loop goes on inside RunAlert; a
    // later timer releases a hung alert so that a failure does not hang the run.
    auto press = [](void* data) -> gboolean {
        auto* state = static_cast<Timers*>(data);
        GtkWidget* dialog = FindToplevel(state->title);
        if (dialog == nullptr || !gtk_widget_get_mapped(dialog))
            return G_SOURCE_CONTINUE;
        gtk_button_clicked(GTK_BUTTON(FindButton(dialog, "Second")));
        state->pressed = true;
        return G_SOURCE_REMOVE;
    };
    auto release = [](void* data) -> gboolean {
        if (GtkWidget* dialog = FindToplevel(static_cast<Timers*>(data)->title))
            gtk_dialog_response(GTK_DIALOG(dialog), 0);
        return G_SOURCE_REMOVE;
    };
    guint presser = g_timeout_add(50, press, &timers);
    guint releaser = g_timeout_add(5000, release, &timers);
    EXPECT_EQ(fHost->RunAlert(AlertParams{timers.title, "text", {"First", "Second"}}), 1);
    EXPECT_TRUE(timers.pressed);
    g_source_remove(releaser);
    if (!timers.pressed)
        g_source_remove(presser);
}

}   // namespace

}   // namespace pellorin::host::test
