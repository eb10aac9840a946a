// BWindow's frame: exact at once, views laid out by their resizing modes, the back buffer
// following the size, the desktop told afterwards.
#include "Window.h"

#include <algorithm>
#include <cmath>

#include "Screen.h"
#include "ViewImpl.h"
#include "WindowImpl.h"

BRect BWindow::Impl::Frame() const
{
    std::lock_guard<std::mutex> guard(frameLock);
    return frame;
}

// Keeps the left top corner and moves only the right and bottom edges.
BRect BWindow::Impl::ClampedSize(BRect newFrame) const
{
    // std::clamp is undefined when its lower bound exceeds the upper, so the upper is raised to
    // the minimum: limits of 200 and 100 give a width of 200.
    float width = std::clamp(newFrame.Width(), limits.minWidth, std::max(limits.minWidth, limits.maxWidth));
    float height = std::clamp(newFrame.Height(), limits.minHeight, std::max(limits.minHeight, limits.maxHeight));
    return BRect(newFrame.left, newFrame.top, newFrame.left + width, newFrame.top + height);
}

// The new frame is stored before the desktop or a hook hears of it, so a hook that asks for
// Frame() gets the new one.
void BWindow::Impl::ApplyFrame(BRect newFrame, bool tellHost)
{
    BRect old;
    {
        // Held for the swap only: Frame() takes the same non-recursive mutex, and a hook calling
        // it under the lock would deadlock.
        std::lock_guard<std::mutex> guard(frameLock);
        old = frame;
        frame = newFrame;
    }
    // Setting the frame already held lays nothing out, calls no hook and tells the desktop
    // nothing.
    if (old == newFrame)
        return;
    bool moved = old.LeftTop() != newFrame.LeftTop();
    bool resized = old.Width() != newFrame.Width() || old.Height() != newFrame.Height();

    if (resized) {
        // Edges are inclusive, hence the extra unit: a width of 99 needs 100 units. The scale
        // stays as it is; FollowScale changes that.
        backBuffer.Resize(
            int32(std::lround(newFrame.Width())) + 1, int32(std::lround(newFrame.Height())) + 1, backBuffer.Scale());
        top->fImpl->SetFrame(BRect(0, 0, newFrame.Width(), newFrame.Height()));
    }
    if (tellHost)
        hostWindow->SetFrame(newFrame);
    if (moved)
        self->FrameMoved(newFrame.LeftTop());
    if (resized)
        self->FrameResized(newFrame.Width(), newFrame.Height());
}

BRect BWindow::Frame() const
{
    return fImpl->Frame();
}

BRect BWindow::Bounds() const
{
    BRect frame = fImpl->Frame();
    return BRect(0, 0, frame.Width(), frame.Height());
}

void BWindow::MoveTo(BPoint point)
{
    MoveTo(point.x, point.y);
}

void BWindow::MoveTo(float x, float y)
{
    BRect frame = fImpl->Frame();
    fImpl->ApplyFrame(frame.OffsetTo(x, y), true);
}

void BWindow::MoveBy(float dx, float dy)
{
    fImpl->ApplyFrame(fImpl->Frame().OffsetByCopy(dx, dy), true);
}

void BWindow::ResizeTo(float width, float height)
{
    // The size is a difference of edges, so width 99 at left 10 puts the right edge at 109.
    BRect frame = fImpl->Frame();
    fImpl->ApplyFrame(fImpl->ClampedSize(BRect(frame.left, frame.top, frame.left + width, frame.top + height)), true);
}

void BWindow::ResizeBy(float dw, float dh)
{
    // Goes through ResizeTo for the limits: 300 wide less 400 asks for -100 and ends at the
    // minimum width.
    BRect frame = fImpl->Frame();
    ResizeTo(frame.Width() + dw, frame.Height() + dh);
}

void BWindow::SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight)
{
    // Stored before ClampedSize reads them, so a window outside the new limits is resized at once.
    fImpl->limits = Impl::SizeLimits{minWidth, maxWidth, minHeight, maxHeight};
    fImpl->hostWindow->SetSizeLimits(minWidth, maxWidth, minHeight, maxHeight);
    BRect frame = fImpl->Frame();
    fImpl->ApplyFrame(fImpl->ClampedSize(frame), true);
}

void BWindow::GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight, float* maxHeight) const
{
    // A null pointer skips that value. The limits come back as they were set, even a maximum below
    // its minimum.
    if (minWidth != nullptr)
        *minWidth = fImpl->limits.minWidth;
    if (maxWidth != nullptr)
        *maxWidth = fImpl->limits.maxWidth;
    if (minHeight != nullptr)
        *minHeight = fImpl->limits.minHeight;
    if (maxHeight != nullptr)
        *maxHeight = fImpl->limits.maxHeight;
}

// One frame change: the desktop is never told the new place at the old size, a frame that
// a window manager leaving full screen could take for the user's.
void BWindow::Zoom(BPoint origin, float width, float height)
{
    fImpl->ApplyFrame(fImpl->ClampedSize(BRect(origin.x, origin.y, origin.x + width, origin.y + height)), true);
}

void BWindow::Zoom()
{
    // The limits still hold, so a window whose maximum is smaller than the screen only moves to
    // the screen's corner and grows to that maximum.
    BRect screen = BScreen(this).Frame();
    Zoom(screen.LeftTop(), screen.Width(), screen.Height());
}
