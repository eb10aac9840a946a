#include "Screen.h"

#include "Window.h"
#include "host/Host.h"

// The main screen is the one the host picks for a frame at the origin.
BScreen::BScreen(screen_id) : fFrame(pellorin::host::Get().ScreenFrame(BRect(0, 0, 0, 0)))
{
}

BScreen::BScreen(BWindow* window)
    : fFrame(pellorin::host::Get().ScreenFrame(window != nullptr ? window->Frame() : BRect(0, 0, 0, 0)))
{
}

bool BScreen::IsValid() const
{
    return fFrame.IsValid();
}

BRect BScreen::Frame() const
{
    return fFrame;
}
