// Implements: the open panel as a GtkFileChooserDialog in open mode with Cancel, Use Folder
// and Open; Open takes a file (a folder is entered, as GTK does), Use Folder the selected
// folder or else the folder shown. Shown without gtk_dialog_run, so the main loop runs on;
// transient for the program's window and first centred on it.
// Does not: filter entries, or allow several to be chosen.
#include "FileChooserGtk.h"

#include <gtk/gtk.h>

#include <sys/stat.h>

#include <algorithm>

namespace pellorin::host {

static constexpr int kUseFolder = 1;
static constexpr int kDefaultWidth = 800;
static constexpr int kDefaultHeight = 560;

static bool IsDirectory(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// The program's window that the dialog belongs to: the active one, else the first shown.
// Dialogs (this one, an alert) and menus are not program windows.
static GtkWindow* ProgramWindow()
{
    GList* windows = gtk_window_list_toplevels();
    GtkWindow* found = nullptr;
    for (GList* item = windows; item != nullptr; item = item->next) {
        GtkWindow* window = GTK_WINDOW(item->data);
        if (gtk_window_get_window_type(window) != GTK_WINDOW_TOPLEVEL || GTK_IS_DIALOG(window)
            || !gtk_widget_get_visible(GTK_WIDGET(window)))
            continue;
        if (found == nullptr || gtk_window_is_active(window))
            found = window;
    }
    g_list_free(windows);
    return found;
}

// Holds its own reference: GTK itself destroys a dialog whose close button was pressed.
static int DestroyDialog(void* dialog)
{
    gtk_widget_destroy(GTK_WIDGET(dialog));
    g_object_unref(dialog);
    return G_SOURCE_REMOVE;
}

void FileChooserGtk::Build(const std::string& startDirectory)
{
    fDialog = gtk_file_chooser_dialog_new("Open", nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, "Cancel", GTK_RESPONSE_CANCEL,
        "Use Folder", kUseFolder, "Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkWindow* window = GTK_WINDOW(fDialog);
    gtk_dialog_set_default_response(GTK_DIALOG(fDialog), GTK_RESPONSE_ACCEPT);
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(fDialog), TRUE);
    g_signal_connect(fDialog, "response", G_CALLBACK(Responded), this);
    g_signal_connect_after(fDialog, "map", G_CALLBACK(Mapped), this);

    // The owner's directory counts when it is new; a repeated request opens where the user
    // left the last dialog.
    bool repeated = startDirectory == fGivenDirectory && IsDirectory(fLeftFolder.c_str());
    std::string folder = repeated ? fLeftFolder : startDirectory;
    fGivenDirectory = startDirectory;
    if (!folder.empty())
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(fDialog), folder.c_str());

    if (GtkWindow* program = ProgramWindow())
        gtk_window_set_transient_for(window, program);
    if (fPlaced) {
        gtk_window_set_default_size(window, fWidth, fHeight);
        gtk_window_move(window, fX, fY);
    } else {
        gtk_window_set_default_size(window, kDefaultWidth, kDefaultHeight);
        gtk_window_set_position(window, GTK_WIN_POS_CENTER_ON_PARENT);
    }
}

void FileChooserGtk::Show(const std::string& startDirectory)
{
    fShowing = true;
    if (fDialog == nullptr)
        Build(startDirectory);
    gtk_window_present(GTK_WINDOW(fDialog));
}

void FileChooserGtk::Hide()
{
    if (fDialog != nullptr)
        Answer(GTK_RESPONSE_CANCEL);
}

void FileChooserGtk::Destroy()
{
    if (fDialog != nullptr)
        gtk_widget_destroy(fDialog);
    fDialog = nullptr;
    fShowing = false;
}

// GTK gives the chooser its own default size when it maps it, computed from the font and
// regardless of the screen; with no window manager to constrain it, it can outgrow the
// screen and hide its buttons. Once mapped, it takes the size and place the user left the
// last one at, or else GTK's size and the centre of the program's window; either within
// the monitor's work area.
void FileChooserGtk::Mapped(GtkWidget* dialog, void* self)
{
    auto* chooser = static_cast<FileChooserGtk*>(self);
    GtkWindow* window = GTK_WINDOW(dialog);
    GdkWindow* surface = gtk_widget_get_window(dialog);
    GdkMonitor* monitor =
        surface != nullptr ? gdk_display_get_monitor_at_window(gdk_window_get_display(surface), surface) : nullptr;
    if (monitor == nullptr)
        return;
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    int width = chooser->fWidth, height = chooser->fHeight;
    if (!chooser->fPlaced)
        gtk_window_get_size(window, &width, &height);
    width = width <= area.width ? width : area.width * 9 / 10;
    height = height <= area.height ? height : area.height * 9 / 10;

    int x = chooser->fX, y = chooser->fY;
    if (!chooser->fPlaced) {
        GdkRectangle around = area;
        GtkWindow* program = gtk_window_get_transient_for(window);
        if (GdkWindow* parent = program != nullptr ? gtk_widget_get_window(GTK_WIDGET(program)) : nullptr) {
            gdk_window_get_origin(parent, &around.x, &around.y);
            around.width = gdk_window_get_width(parent);
            around.height = gdk_window_get_height(parent);
        }
        x = around.x + (around.width - width) / 2;
        y = around.y + (around.height - height) / 2;
    }
    x = std::clamp(x, area.x, area.x + area.width - width);
    y = std::clamp(y, area.y, area.y + area.height - height);
    gtk_window_resize(window, width, height);
    gtk_window_move(window, x, y);
}

void FileChooserGtk::Remember(const std::string& chosen)
{
    // The chosen entry's folder (the folder itself, for a folder): a path typed into the
    // location entry does not change the folder the dialog shows.
    if (!chosen.empty()) {
        fLeftFolder = IsDirectory(chosen.c_str()) ? chosen : chosen.substr(0, std::max(chosen.rfind('/'), size_t(1)));
    } else {
        char* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(fDialog));
        fLeftFolder = folder != nullptr ? folder : "";
        g_free(folder);
    }
    gtk_window_get_size(GTK_WINDOW(fDialog), &fWidth, &fHeight);
    gtk_window_get_position(GTK_WINDOW(fDialog), &fX, &fY);
    fPlaced = true;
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
    Remember(path);
    // Destroyed once the signal that brought the answer is over; from now on it calls
    // nothing here.
    g_signal_handlers_disconnect_by_data(fDialog, this);
    gtk_widget_hide(fDialog);
    g_idle_add(DestroyDialog, g_object_ref(fDialog));
    fDialog = nullptr;
    fShowing = false;
    fClient.With([&path](OpenPanelClient& client) {
        if (!path.empty())
            client.HostPanelChose(path);
        client.HostPanelHidden();
    });
}

void FileChooserGtk::Responded(GtkWidget*, int response, void* self)
{
    static_cast<FileChooserGtk*>(self)->Answer(response);
}

}   // namespace pellorin::host
