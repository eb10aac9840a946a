// The open panel's GtkFileChooserDialog. A dialog is made for each showing and destroyed
// when it hides, so that no hidden dialog keeps watching the folder it listed (GTK's file
// list holds on to memory for every entry that vanishes from a watched folder); the next
// one opens in the folder of the entry chosen (or else the folder left), at the size and
// in the place the user left the last one.
// Main thread only, but for IsShowing(), WillShow() and DetachClient(), on any thread.
#pragma once

#include <atomic>
#include <string>

#include "ClientLinkGtk.h"
#include "host/Host.h"

typedef struct _GtkWidget GtkWidget;

namespace pellorin::host {

class FileChooserGtk {
public:
    explicit FileChooserGtk(OpenPanelClient* client) : fClient(client) {}
    FileChooserGtk(const FileChooserGtk&) = delete;
    FileChooserGtk& operator=(const FileChooserGtk&) = delete;

    void DetachClient() { fClient.Clear(); }
    bool IsShowing() const { return fShowing; }
    // Any thread: marks the panel as showing before the main thread gets to Show it.
    void WillShow() { fShowing = true; }

    // Opens in startDirectory the first time and whenever it differs from the one given
    // before; otherwise in the folder the user left. A dialog on screen is only raised.
    void Show(const std::string& startDirectory);
    void Hide();
    void Destroy();

private:
    void Build(const std::string& startDirectory);
    void Answer(int response);
    // Keeps the dialog's size and place, and the folder to open in next: the chosen entry's
    // (a path, or empty when nothing was chosen), else the one shown.
    void Remember(const std::string& chosen);
    static void Mapped(GtkWidget* dialog, void* self);
    static void Responded(GtkWidget* dialog, int response, void* self);

    ClientLinkGtk<OpenPanelClient> fClient;
    GtkWidget* fDialog = nullptr;   // on screen, or null
    std::atomic<bool> fShowing = false;

    // What the user left the last dialog at.
    std::string fGivenDirectory;
    std::string fLeftFolder;
    bool fPlaced = false;
    int fX = 0, fY = 0, fWidth = 0, fHeight = 0;
};

}   // namespace pellorin::host
