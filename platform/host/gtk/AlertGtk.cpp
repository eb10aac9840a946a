// Implements: the alert as a modal GtkMessageDialog with the given buttons, the last one the
// default (Return). Escape and the close button answer the only button, or the first of
// several, as Be alerts put the cancelling choice first.
// Does not: show an icon (the program's alert has none).
#include "AlertGtk.h"

#include <gtk/gtk.h>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "MainThreadGtk.h"

namespace pellorin::host {

namespace {

struct AlertCall {
    AlertParams params;
    std::mutex lock;
    std::condition_variable answered;
    bool done = false;
    int32 result = 0;
    GMainLoop* nestedLoop = nullptr;
};

// The program's window that is shown, if any, to keep the alert above it.
GtkWindow* ParentWindow()
{
    GList* windows = gtk_window_list_toplevels();
    GtkWindow* parent = nullptr;
    for (GList* item = windows; item != nullptr && parent == nullptr; item = item->next) {
        GtkWindow* window = GTK_WINDOW(item->data);
        if (gtk_widget_get_mapped(GTK_WIDGET(window)) && gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL
            && !GTK_IS_DIALOG(window))
            parent = window;
    }
    g_list_free(windows);
    return parent;
}

void Responded(GtkWidget* dialog, int response, void* data)
{
    // Held here: destroying the dialog drops the handler's reference, and once notified the
    // waiting thread drops its own.
    std::shared_ptr<AlertCall> call = *static_cast<std::shared_ptr<AlertCall>*>(data);
    AlertCall& alert = *call;
    int32 count = int32(alert.params.buttons.size());
    int32 result = response >= 0 && response < count ? response : 0;
    gtk_widget_destroy(dialog);
    {
        std::lock_guard lock(alert.lock);
        alert.done = true;
        alert.result = result;
    }
    alert.answered.notify_all();
    if (alert.nestedLoop != nullptr)
        g_main_loop_quit(alert.nestedLoop);
}

void DeleteCall(void* data, GClosure*)
{
    delete static_cast<std::shared_ptr<AlertCall>*>(data);
}

void ShowAlert(const std::shared_ptr<AlertCall>& call)
{
    const AlertParams& params = call->params;
    GtkWidget* dialog = gtk_message_dialog_new(
        ParentWindow(), GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_NONE, "%s", params.text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), params.title.c_str());
    for (size_t i = 0; i < params.buttons.size(); i++)
        gtk_dialog_add_button(GTK_DIALOG(dialog), params.buttons[i].c_str(), int(i));
    if (!params.buttons.empty())
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), int(params.buttons.size()) - 1);
    // Escape and the close button answer GTK_RESPONSE_DELETE_EVENT, which reads as button 0.
    g_signal_connect_data(
        dialog, "response", G_CALLBACK(Responded), new std::shared_ptr<AlertCall>(call), DeleteCall, GConnectFlags(0));
    gtk_window_present(GTK_WINDOW(dialog));
}

}   // namespace

int32 RunAlertGtk(MainThreadGtk& mainThread, const AlertParams& params)
{
    auto call = std::make_shared<AlertCall>();
    call->params = params;
    if (mainThread.IsCurrent()) {
        call->nestedLoop = g_main_loop_new(nullptr, FALSE);
        ShowAlert(call);
        if (!call->done)
            g_main_loop_run(call->nestedLoop);
        g_main_loop_unref(call->nestedLoop);
        return call->result;
    }
    mainThread.Post([call] { ShowAlert(call); });
    std::unique_lock lock(call->lock);
    call->answered.wait(lock, [&] { return call->done; });
    return call->result;
}

}   // namespace pellorin::host
