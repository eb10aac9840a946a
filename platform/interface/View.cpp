// BView: the view tree, geometry with resizing modes, colours, font and invalidation.
// Drawing is in ViewDrawing.cpp.
#include "View.h"

#include <algorithm>
#include <cassert>

#include "ViewImpl.h"
#include "Window.h"
#include "WindowImpl.h"

namespace {

// How far an edge moves when its parent grows by delta, by the 4-bit rule naming the
// parent edge it keeps its distance to.
float EdgeShift(uint32 rule, float delta)
{
    switch (rule) {
    case 3:   // bottom
    case 4:   // right
        return delta;
    case 5:   // centre
        return delta / 2;
    default:   // top, left, or none
        return 0;
    }
}

}   // namespace

BRect pellorin::interface::FollowParent(BRect frame, uint32 resizingMode, float dw, float dh)
{
    // The mode packs one rule per edge, four bits each: top, left, bottom, right from the high
    // end. With 0x1234 and a parent growing by (20, 10), top and left stay, bottom moves by 10 and
    // right by 20, so the view stretches. With 5 for both left and right it keeps its width and
    // shifts by 10.
    frame.top += EdgeShift((resizingMode >> 12) & 0xF, dh);
    frame.left += EdgeShift((resizingMode >> 8) & 0xF, dw);
    frame.bottom += EdgeShift((resizingMode >> 4) & 0xF, dh);
    frame.right += EdgeShift(resizingMode & 0xF, dw);
    return frame;
}

BView::Impl::Impl(BView* owner, BRect viewFrame, uint32 resizingMode, uint32 viewFlags)
    : self(owner), frame(viewFrame), mode(resizingMode), flags(viewFlags)
{
}

BPoint BView::Impl::OriginInWindow() const
{
    BPoint origin = frame.LeftTop();
    // A frame is in its parent's coordinates, so the origins of all ancestors add up to the window
    // position.
    for (BView* p = parent; p != nullptr; p = p->fImpl->parent)
        origin = origin + p->fImpl->frame.LeftTop();
    return origin;
}

BRect BView::Impl::VisibleInWindow() const
{
    BPoint origin = OriginInWindow();
    BRect visible = self->Bounds().OffsetByCopy(origin.x, origin.y);
    if (parent != nullptr)
        visible = visible & parent->fImpl->VisibleInWindow();
    return visible;
}

void BView::Impl::SetFrame(BRect newFrame)
{
    BRect old = frame;
    // An unchanged frame ends the recursion here: nothing below it is laid out, marked or
    // notified.
    if (old == newFrame)
        return;

    bool moved = old.LeftTop() != newFrame.LeftTop();
    bool resized = old.Width() != newFrame.Width() || old.Height() != newFrame.Height();
    BPoint parentOrigin = parent != nullptr ? parent->fImpl->OriginInWindow() : BPoint();

    // Stored before the children are laid out, because their window positions are summed from the
    // frames above them.
    frame = newFrame;
    if (resized) {
        // Children follow the change in size alone. A pure move leaves their frames as they are,
        // since those are relative to this view.
        float dw = newFrame.Width() - old.Width();
        float dh = newFrame.Height() - old.Height();
        for (BView* child : children)
            child->fImpl->SetFrame(pellorin::interface::FollowParent(child->fImpl->frame, child->fImpl->mode, dw, dh));
    }

    if (window != nullptr) {
        BWindow::Impl* w = window->fImpl.get();
        w->backBuffer.ForgetPlainAreas();
        BRect before = old.OffsetByCopy(parentOrigin.x, parentOrigin.y);
        BRect after = newFrame.OffsetByCopy(parentOrigin.x, parentOrigin.y);
        // After a move the old content is in the wrong place, so both the old and the new area are
        // painted again.
        if (moved || (flags & B_FULL_UPDATE_ON_RESIZE) != 0) {
            w->Invalidate(before);
            w->Invalidate(after);
        } else {
            // The content stays where it was in the back buffer: only the strips the
            // change uncovered (on this view, or beneath it) need painting.
            if (after.right > before.right)
                w->Invalidate(BRect(before.right, after.top, after.right, after.bottom));
            // Each strip starts at the old edge itself: a bottom going from 99 to 119 marks 99 to
            // 119. Width and height are handled apart, so one may grow while the other shrinks.
            if (after.bottom > before.bottom)
                w->Invalidate(BRect(after.left, before.bottom, after.right, after.bottom));
            if (before.right > after.right)
                w->Invalidate(BRect(after.right, before.top, before.right, before.bottom));
            if (before.bottom > after.bottom)
                w->Invalidate(BRect(before.left, after.bottom, before.right, before.bottom));
        }
    }

    // The hooks come last, when the whole subtree has its new frames and the exposed areas are
    // marked.
    if ((flags & B_FRAME_EVENTS) != 0) {
        if (moved)
            self->FrameMoved(newFrame.LeftTop());
        if (resized)
            self->FrameResized(newFrame.Width(), newFrame.Height());
    }
}

void BView::Impl::Attach(BWindow* newWindow)
{
    // Set before the hook, so that Window() already answers inside AttachedToWindow. A parent is
    // attached before its children.
    window = newWindow;
    if (!isRoot)
        window->AddHandler(self);
    self->AttachedToWindow();
    for (BView* child : children)
        child->fImpl->Attach(newWindow);
}

void BView::Impl::Detach()
{
    // The reverse of Attach: children leave first, and the window pointer is cleared last because
    // both the hook and RemoveHandler still need it.
    for (BView* child : children)
        child->fImpl->Detach();
    self->DetachedFromWindow();
    if (!isRoot)
        window->RemoveHandler(self);
    window = nullptr;
}

void BView::Impl::InvalidateArea(BRect area) const
{
    // Nothing is lost without a window: AddChild marks the whole view once it is attached.
    if (window == nullptr)
        return;
    BPoint origin = OriginInWindow();
    window->fImpl->Invalidate(area.OffsetByCopy(origin.x, origin.y) & VisibleInWindow());
}

BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : BHandler(name), fImpl(std::make_unique<Impl>(this, frame, resizingMode, flags))
{
}

BView::~BView()
{
    // Leaving the parent also detaches the subtree from its window. A derived class's part is
    // already destroyed by now, so its DetachedFromWindow override does not run for this view;
    // remove the view before deleting it if the override matters.
    if (fImpl->parent != nullptr)
        fImpl->parent->RemoveChild(this);
    // A view owns its children. Each is unlinked before its deletion, so its own destructor finds
    // no parent to call back.
    while (!fImpl->children.empty()) {
        BView* child = fImpl->children.back();
        RemoveChild(child);
        delete child;
    }
}

void BView::Draw(BRect)
{
}
void BView::FrameResized(float, float)
{
}
void BView::FrameMoved(BPoint)
{
}
void BView::Pulse()
{
}
void BView::AttachedToWindow()
{
}
void BView::DetachedFromWindow()
{
}

BWindow* BView::Window() const
{
    return fImpl->window;
}

BView* BView::Parent() const
{
    BView* parent = fImpl->parent;
    // The root is hidden from callers: a view added straight to the window reports no parent.
    return parent != nullptr && parent->fImpl->isRoot ? nullptr : parent;
}

void BView::AddChild(BView* child, BView* before)
{
    assert(child != nullptr && child->fImpl->parent == nullptr && "a view has one parent: remove it first");
    std::vector<BView*>& list = fImpl->children;
    // A null or unknown sibling is not found, which gives the end of the list, so the child is
    // appended.
    auto at = std::find(list.begin(), list.end(), before);
    list.insert(at, child);
    child->fImpl->parent = this;
    if (fImpl->window != nullptr) {
        fImpl->window->fImpl->backBuffer.ForgetPlainAreas();
        // Attaching must precede Invalidate, which does nothing for a view without a window.
        child->fImpl->Attach(fImpl->window);
        child->Invalidate();
    }
}

// Unlinks without deleting: ownership passes to the caller, who may add the view elsewhere.
// Returns false for a view that is not a direct child.
bool BView::RemoveChild(BView* child)
{
    std::vector<BView*>& list = fImpl->children;
    auto at = std::find(list.begin(), list.end(), child);
    if (at == list.end())
        return false;
    if (fImpl->window != nullptr) {
        // What the child covered shows what lies beneath it now.
        fImpl->window->fImpl->backBuffer.ForgetPlainAreas();
        BPoint origin = fImpl->OriginInWindow();
        fImpl->window->fImpl->Invalidate(child->fImpl->frame.OffsetByCopy(origin.x, origin.y));
        // Detached while still linked, so the child's hook can still reach its parent.
        child->fImpl->Detach();
    }
    list.erase(at);
    child->fImpl->parent = nullptr;
    return true;
}

int32 BView::CountChildren() const
{
    return int32(fImpl->children.size());
}

BView* BView::ChildAt(int32 index) const
{
    if (index < 0 || index >= CountChildren())
        return nullptr;
    return fImpl->children[size_t(index)];
}

BRect BView::Bounds() const
{
    // Width is the distance between the edges, one less than the pixels covered: a view 100 pixels
    // wide has bounds from 0 to 99.
    return BRect(0, 0, fImpl->frame.Width(), fImpl->frame.Height());
}

BRect BView::Frame() const
{
    return fImpl->frame;
}

void BView::MoveTo(float x, float y)
{
    // Works on a copy, because SetFrame needs the old frame to compare with and to mark.
    fImpl->SetFrame(BRect(fImpl->frame).OffsetTo(x, y));
}

void BView::MoveBy(float dx, float dy)
{
    fImpl->SetFrame(fImpl->frame.OffsetByCopy(dx, dy));
}

void BView::ResizeTo(float width, float height)
{
    BRect frame = fImpl->frame;
    fImpl->SetFrame(BRect(frame.left, frame.top, frame.left + width, frame.top + height));
}

void BView::ResizeBy(float dw, float dh)
{
    ResizeTo(fImpl->frame.Width() + dw, fImpl->frame.Height() + dh);
}

void BView::SetResizingMode(uint32 mode)
{
    // Takes effect when the parent next changes size; the present frame is left alone.
    fImpl->mode = mode;
}

uint32 BView::Flags() const
{
    return fImpl->flags;
}

void BView::SetViewColor(rgb_color color)
{
    // Only a real change drops what the back buffer knows of plain areas. Nothing is marked for
    // painting here, so a caller who wants the new colour shown at once must also call Invalidate.
    if (color != fImpl->viewColor && fImpl->window != nullptr)
        fImpl->window->fImpl->backBuffer.ForgetPlainAreas();
    fImpl->viewColor = color;
}

void BView::SetViewColor(uchar r, uchar g, uchar b, uchar a)
{
    SetViewColor(rgb_color{r, g, b, a});
}

rgb_color BView::ViewColor() const
{
    return fImpl->viewColor;
}

void BView::SetHighColor(rgb_color color)
{
    fImpl->highColor = color;
}

void BView::SetHighColor(uchar r, uchar g, uchar b, uchar a)
{
    SetHighColor(rgb_color{r, g, b, a});
}

rgb_color BView::HighColor() const
{
    return fImpl->highColor;
}

void BView::SetLowColor(rgb_color)
{
    // Nothing here draws in the low colour: no pattern, no text background uses it.
}

void BView::SetLowColor(uchar r, uchar g, uchar b, uchar a)
{
    SetLowColor(rgb_color{r, g, b, a});
}

void BView::GetFont(BFont* font) const
{
    *font = fImpl->font;
}

void BView::SetFont(const BFont* font, uint32 mask)
{
    // The family is always the desktop's; only the size is the view's own.
    if ((mask & B_FONT_SIZE) != 0)
        fImpl->font.SetSize(font->Size());
}

float BView::StringWidth(const char* text) const
{
    return fImpl->font.StringWidth(text);
}

void BView::Invalidate()
{
    fImpl->InvalidateArea(Bounds());
}

void BView::Invalidate(BRect rect)
{
    fImpl->InvalidateArea(rect);
}
