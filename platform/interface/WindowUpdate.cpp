// BWindow's updates: what Invalidate marks is repainted view by view in the back buffer,
// front views last, and what changed goes to the desktop.
#include "Window.h"

#include <algorithm>
#include <cmath>

#include "ViewImpl.h"
#include "WindowImpl.h"
#include "translation/DecodeApart.h"

void BWindow::Impl::DrawTree(BView* view)
{
    for (int32 i = 0; i < view->CountChildren(); i++) {
        BView* child = view->ChildAt(i);
        if ((child->Flags() & B_WILL_DRAW) != 0) {
            BView::Impl* impl = child->fImpl.get();
            backBuffer.DrawView(child, impl->VisibleInWindow(), impl->OriginInWindow());
        }
        DrawTree(child);
    }
}

void BWindow::Impl::FollowScale()
{
    int32 wanted = std::max(hostWindow->ScaleFactor(), int32(1));
    if (wanted == backBuffer.Scale())
        return;
    BRect bounds = self->Bounds();
    backBuffer.Resize(int32(std::lround(bounds.Width())) + 1, int32(std::lround(bounds.Height())) + 1, wanted);
    Invalidate(bounds);
}

void BWindow::Impl::Invalidate(BRect area)
{
    // top is gone while the window's destructor deletes the views.
    if (top == nullptr || !area.IsValid())
        return;
    if (!backBuffer.Mark(area))
        return;
    if (started && !updatePending) {
        updatePending = true;
        self->PostMessage(pellorin::interface::kMsgUpdate);
    }
}

void BWindow::Impl::Update()
{
    backBuffer.Update([this] { DrawTree(top.get()); }, hostWindow.get());
    // The decoder process starts once the window is on screen, so that starting it delays
    // neither the first frame nor the first picture.
    if (!framePresented) {
        framePresented = true;
        pellorin::translation::StartDecoderProcess();
    }
}
