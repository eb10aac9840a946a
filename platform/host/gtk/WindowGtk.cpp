// Implements: host::Window by handing each call, with copies of its arguments, to the
// window's ToplevelGtk on the main thread. The closures share the ToplevelGtk, so one still
// queued when the BWindow deletes this finds a destroyed window and does nothing.
// Does not: wait for the main thread, whatever it is doing.
#include "WindowGtk.h"

#include "MainThreadGtk.h"
#include "ToplevelGtk.h"

namespace pellorin::host {

WindowGtk::WindowGtk(
    MainThreadGtk& mainThread, CursorGtk& cursor, ScreensGtk& screens, WindowClient* client, const WindowParams& params)
    : fMainThread(mainThread), fToplevel(std::make_shared<ToplevelGtk>(client, params, cursor, screens))
{
    fMainThread.Post([toplevel = fToplevel] { toplevel->Build(); });
}

WindowGtk::~WindowGtk()
{
    fToplevel->DetachClient();
    fToplevel->Canvas().Detach();
    fMainThread.Post([toplevel = fToplevel] { toplevel->Destroy(); });
}

void WindowGtk::Show()
{
    fMainThread.Post([toplevel = fToplevel] { toplevel->Show(); });
}

void WindowGtk::Hide()
{
    fMainThread.Post([toplevel = fToplevel] { toplevel->Hide(); });
}

void WindowGtk::SetTitle(const std::string& title)
{
    fMainThread.Post([toplevel = fToplevel, title] { toplevel->SetTitle(title); });
}

void WindowGtk::SetFrame(BRect contentFrame)
{
    fMainThread.Post([toplevel = fToplevel, contentFrame] { toplevel->SetFrame(contentFrame); });
}

void WindowGtk::SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight)
{
    fMainThread.Post([toplevel = fToplevel, minWidth, maxWidth, minHeight, maxHeight] {
        toplevel->SetSizeLimits(minWidth, maxWidth, minHeight, maxHeight);
    });
}

void WindowGtk::SetMenuBar(const MenuBarModel& model, int32 barHeight)
{
    fMainThread.Post([toplevel = fToplevel, model, barHeight] { toplevel->SetMenuBar(model, barHeight); });
}

void WindowGtk::SetMenuStates(const std::vector<MenuItemState>& states)
{
    fMainThread.Post([toplevel = fToplevel, states] { toplevel->SetMenuStates(states); });
}

int32 WindowGtk::ScaleFactor()
{
    return fToplevel->ScaleFactor();
}

void WindowGtk::Present(const std::vector<PixelRect>& areas)
{
    // The front buffer's lock is held: the canvas notes the areas, and the main thread
    // takes them all at once and repaints them in one frame.
    fToplevel->Canvas().Presented(areas);
    fMainThread.Post([toplevel = fToplevel] { toplevel->Invalidate(); });
}

}   // namespace pellorin::host
