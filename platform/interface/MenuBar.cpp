#include "MenuBar.h"

#include "Window.h"
#include "host/Host.h"

BMenuBar::BMenuBar(BRect frame, const char* name, uint32 resizingMode, menu_layout layout, bool resizeToFit)
    : BMenu(name, layout), fResizeToFit(resizeToFit)
{
    MoveTo(frame.left, frame.top);
    ResizeTo(frame.Width(), frame.Height());
    SetResizingMode(resizingMode);
    SetViewColor(216, 216, 216);
}

BMenuBar::~BMenuBar() = default;

void BMenuBar::AttachedToWindow()
{
    if (!fResizeToFit)
        return;
    // The desktop shows the real bar; the view keeps its place in the window's layout.
    int32 height = pellorin::host::Get().MenuBarHeight();
    MoveTo(0, 0);
    ResizeTo(Window()->Bounds().Width(), float(height - 1));
}

// The desktop draws the bar's items; the view only shows its fill.
void BMenuBar::Draw(BRect)
{
}
