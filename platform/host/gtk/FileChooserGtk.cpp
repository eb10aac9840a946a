// Implements: the open panel as a GtkFileChooserDialog in open mode with Cancel, Use Folder
// and Open; Open takes a file (a folder is entered, as GTK does), Use Folder the selected
// folder or else the folder shown. Shown without gtk_dialog_run, so the main loop runs on.
// Does not: filter entries, or allow several to be chosen.
#include "FileChooserGtk.h"

#include <gtk/gtk.h>

#include <sys/stat.h>

namespace pellorin::host {

static constexpr int kUseFolder = 1;
static constexpr int kDefaultWidth = 800;
static constexpr int kDefaultHeight = 560;

// GTK gives the chooser its own default size when it maps it, computed from the font and
// regardless of the screen; with no window manager to constrain it, it can outgrow the
// screen and hide its buttons. Fit it within the monitor's work area, centred there.
static void FitToMonitor(GtkWidget* dialog, void*)
{
    GdkWindow* window = gtk_widget_get_window(dialog);
    GdkMonitor* monitor =
        window != nullptr ? gdk_display_get_monitor_at_window(gdk_window_get_display(window), window) : nullptr;
    if (monitor == nullptr)
        return;
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    int width, height;
    gtk_window_get_size(GTK_WINDOW(dialog), &width, &height);
    if (width <= area.width && height <= area.height)
        return;
    width = width < area.width ? width : area.width * 9 / 10;
    height = height < area.height ? height : area.height * 9 / 10;
    gtk_window_resize(GTK_WINDOW(dialog), width, height);
    gtk_window_move(GTK_WINDOW(dialog), area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
}

static bool IsDirectory(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

void FileChooserGtk::Build()
{
    fDialog = gtk_file_chooser_dialog_new("Open", nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, "Cancel", GTK_RESPONSE_CANCEL,
        "Use Folder", kUseFolder, "Open", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(fDialog), GTK_RESPONSE_ACCEPT);
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(fDialog), TRUE);
    gtk_window_set_default_size(GTK_WINDOW(fDialog), kDefaultWidth, kDefaultHeight);
    g_signal_connect(fDialog, "response", G_CALLBACK(Responded), this);
    g_signal_connect_after(fDialog, "map", G_CALLBACK(FitToMonitor), nullptr);
    // After GtkDialog's own handler, which turns the close button into a response: keep
    // the dialog instead of letting GTK destroy it.
    g_signal_connect(fDialog, "delete-event", G_CALLBACK(CloseRequested), this);
}

void FileChooserGtk::Show(const std::string& startDirectory)
{
    if (fDialog == nullptr)
        Build();
    fShowing = true;
    fVisible = true;
    if (!startDirectory.empty())
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(fDialog), startDirectory.c_str());
    gtk_window_present(GTK_WINDOW(fDialog));
}

void FileChooserGtk::Hide()
{
    if (fVisible)
        Answer(GTK_RESPONSE_CANCEL);
}

void FileChooserGtk::Destroy()
{
    if (fDialog != nullptr)
        gtk_widget_destroy(fDialog);
    fDialog = nullptr;
    fVisible = false;
    fShowing = false;
}

void FileChooserGtk::Answer(int response)
{
    std::string path;
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(fDialog);
    if (response == GTK_RESPONSE_ACCEPT || response == kUseFolder) {
        char* selected = gtk_file_chooser_get_filename(chooser);
        if (response == kUseFolder && (selected == nullptr || !IsDirectory(selected))) {
            g_free(selected);
            selected = gtk_file_chooser_get_current_folder(chooser);
        }
        if (selected != nullptr)
            path = selected;
        g_free(selected);
    }
    gtk_widget_hide(fDialog);
    fVisible = false;
    fShowing = false;
    fClient.With([&path](OpenPanelClient& client) {
        if (!path.empty())
            client.HostPanelChose(path);
        client.HostPanelHidden();
    });
}

void FileChooserGtk::Responded(GtkWidget*, int response, void* self)
{
    auto* chooser = static_cast<FileChooserGtk*>(self);
    if (chooser->fVisible)
        chooser->Answer(response);
}

int FileChooserGtk::CloseRequested(GtkWidget*, GdkEvent*, void*)
{
    return TRUE;
}

}   // namespace pellorin::host
