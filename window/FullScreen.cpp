// Full screen: the picture view covers the screen exactly, the menu bar just above it.
#include "DisplayWindow.h"

#include <Application.h>
#include <MenuBar.h>
#include <Screen.h>

void CDisplayWindow::ToggleFullScreen()
{
    be_app->ObscureCursor();
    if (!fFullScreen)
        fSavedFrame = Frame();
    BWindow::Zoom();
}

void CDisplayWindow::Zoom(BPoint, float, float)
{
    if (fFullScreen) {
        BWindow::Zoom(BPoint(fSavedFrame.left, fSavedFrame.top), fSavedFrame.right - fSavedFrame.left,
            fSavedFrame.bottom - fSavedFrame.top);
        fFullScreen = false;
        return;
    }

    fSavedFrame = Frame();
    BScreen screen(this);
    BRect screenFrame = screen.Frame();
    float barBottom = fMenuBar->Frame().bottom;
    // Placed relative to the screen's own origin, so a screen that does not start at
    // (0, 0) is covered as well.
    MoveTo(screenFrame.left, screenFrame.top - (barBottom + 1));
    ResizeTo(screenFrame.right - screenFrame.left, screenFrame.bottom - screenFrame.top + barBottom + 1);
    fFullScreen = true;
}
