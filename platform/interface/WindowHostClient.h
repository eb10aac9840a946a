// The window's side of the host boundary: turns every desktop callback into a message
// to the window's looper, addressed through a messenger so a callback that races the
// window's destruction fails instead of touching a deleted window. Runs on the host's UI
// thread; only HostRefreshMenuStates waits, at most its timeout.
#pragma once

#include "Messenger.h"
#include "host/Host.h"

class BWindow;

namespace pellorin::interface {

class MenuStateExchange;

// Private codes of the window's own messages, handled in BWindow::DispatchMessage.
enum : uint32 {
    kMsgUpdate = FourCC("_UPD"),
    kMsgMenusBeginning = FourCC("_MBG"),
    kMsgMenuItemChosen = FourCC("_MCH"),
    kMsgHostFrame = FourCC("_HFR"),
    kMsgHostScale = FourCC("_HSC"),
};

class WindowHostClient : public pellorin::host::WindowClient {
public:
    // exchange outlives the client (both belong to the window).
    WindowHostClient(BWindow* window, MenuStateExchange* exchange);

    void HostFrameChanged(BRect contentFrame) override;
    void HostCloseRequested() override;
    void HostZoomRequested() override;
    void HostKeyDown(const pellorin::host::KeyPress& key) override;
    void HostMenuItemChosen(int32 id) override;
    bool HostRefreshMenuStates(std::vector<pellorin::host::MenuItemState>* states, bigtime_t timeout) override;
    void HostScaleChanged() override;

private:
    BMessenger fWindow;
    MenuStateExchange* fExchange;
};

}   // namespace pellorin::interface
