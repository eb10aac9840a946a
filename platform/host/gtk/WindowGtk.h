// The host::Window that a BWindow owns. Any thread may call it; it never waits for the main
// thread: each call is handed to the window's ToplevelGtk there, in order. Present only
// notes the areas and asks for a repaint, which takes them from the window's front buffer
// there under its lock.
#pragma once

#include <memory>

#include "host/Host.h"

namespace pellorin::host {

class CursorGtk;
class MainThreadGtk;
class ScreensGtk;
class ToplevelGtk;

class WindowGtk final : public Window {
public:
    WindowGtk(MainThreadGtk& mainThread, CursorGtk& cursor, ScreensGtk& screens, WindowClient* client,
        const WindowParams& params);
    // Stops every call to the client (waiting for one in progress) and has the desktop
    // window destroyed on the main thread.
    ~WindowGtk() override;

    void Show() override;
    void Hide() override;
    void SetTitle(const std::string& title) override;
    void SetFrame(BRect contentFrame) override;
    void SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight) override;
    void SetMenuBar(const MenuBarModel& model, int32 barHeight) override;
    void SetMenuStates(const std::vector<MenuItemState>& states) override;
    int32 ScaleFactor() override;
    void Present(const std::vector<PixelRect>& areas) override;

private:
    MainThreadGtk& fMainThread;
    std::shared_ptr<ToplevelGtk> fToplevel;
};

}   // namespace pellorin::host
