// The open panel's GtkFileChooserDialog, made at the first Show and then only hidden and
// shown again. Main thread only, but for IsShowing() and DetachClient(), on any thread.
#pragma once

#include <atomic>
#include <string>

#include "ClientLinkGtk.h"
#include "Host.h"

typedef struct _GtkWidget GtkWidget;
typedef union _GdkEvent GdkEvent;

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

    void Show(const std::string& startDirectory);
    void Hide();
    void Destroy();

private:
    void Build();
    void Answer(int response);
    static void Responded(GtkWidget* dialog, int response, void* self);
    static int CloseRequested(GtkWidget* dialog, GdkEvent* event, void* self);

    ClientLinkGtk<OpenPanelClient> fClient;
    GtkWidget* fDialog = nullptr;
    std::atomic<bool> fShowing = false;
    bool fVisible = false;
};

}   // namespace pellorin::host
