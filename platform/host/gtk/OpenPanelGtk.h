// The host::OpenPanel that a BFilePanel owns. Any thread may call it; it never waits for
// the main thread, where the dialog lives.
#pragma once

#include <memory>

#include "host/Host.h"

namespace pellorin::host {

class FileChooserGtk;
class MainThreadGtk;

class OpenPanelGtk final : public OpenPanel {
public:
    OpenPanelGtk(MainThreadGtk& mainThread, OpenPanelClient* client);
    // Stops every call to the client (waiting for one in progress) and has the dialog
    // destroyed on the main thread.
    ~OpenPanelGtk() override;

    void Show(const std::string& startDirectory) override;
    void Hide() override;
    bool IsShowing() const override;

private:
    MainThreadGtk& fMainThread;
    std::shared_ptr<FileChooserGtk> fChooser;
};

}   // namespace pellorin::host
