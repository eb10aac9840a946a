// The GTK 3 host (on X11 or Wayland, see BackendGtk.cpp): the Host the viewer links. Made by the first Get(), which
// must come from the main thread; GTK runs on that thread only.
#pragma once

#include <atomic>

#include "CursorGtk.h"
#include "DisplayProfileGtk.h"
#include "MainThreadGtk.h"
#include "ScreensGtk.h"
#include "host/Host.h"

namespace pellorin::host {

class HostGtk final : public Host {
public:
    HostGtk();

    bigtime_t Now() override;
    void WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, bigtime_t deadline) override;

    void Beep() override;
    void ObscureCursor() override;
    void ActivateWindows() override;
    BRect ScreenFrame(BRect windowFrame) override;
    TextSettings GetTextSettings() override;
    int32 MenuBarHeight() override;

    void RunMainLoop(MainLoopClient* client) override;
    void WakeMainLoop() override;

    std::unique_ptr<Window> CreateWindow(WindowClient* client, const WindowParams& params) override;
    std::unique_ptr<OpenPanel> CreateOpenPanel(OpenPanelClient* client) override;
    int32 RunAlert(const AlertParams& params) override;
    status_t LaunchDocument(const std::string& path) override;
    void FollowScreenProfile(size_t maxBytes, std::function<void(std::span<const uint8>)> changed) override;
    bool OutputMayGoUnread() override { return true; }

private:
    static int DispatchCallback(void* self);

    MainThreadGtk fMainThread;
    CursorGtk fCursor;
    ScreensGtk fScreens;
    DisplayProfileGtk fDisplayProfile;   // main thread
    TextSettings fTextSettings;
    int32 fMenuBarHeight = 1;
    MainLoopClient* fLoopClient = nullptr;   // main thread, as the two flags below
    bool fDispatching = false;
    bool fMissedWake = false;
    std::atomic<bool> fWakePending = false;
};

}   // namespace pellorin::host
