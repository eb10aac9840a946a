// A rectangular area of a window that draws itself. Views live on their window's
// thread: every hook runs there, and every call below must be made there (or before the
// window is shown).
#pragma once

#include <memory>

#include "Font.h"
#include "GraphicsDefs.h"
#include "Handler.h"
#include "InterfaceDefs.h"
#include "Rect.h"

class BBitmap;
class BWindow;

struct escapement_delta {
    float nonspace;
    float space;
};

class BView : public BHandler {
public:
    // frame is in the parent's coordinates.
    BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
    // Deletes the children still attached.
    ~BView() override;

    // Hooks, on the window's thread. Draw is called after the platform filled the update
    // area with the view colour and clipped to it.
    virtual void Draw(BRect updateRect);
    virtual void FrameResized(float newWidth, float newHeight);   // with B_FRAME_EVENTS
    virtual void FrameMoved(BPoint newPosition);   // with B_FRAME_EVENTS
    virtual void Pulse();   // with B_PULSE_NEEDED
    virtual void AttachedToWindow();
    virtual void DetachedFromWindow();

    BWindow* Window() const;
    BView* Parent() const;
    void AddChild(BView* child, BView* before = nullptr);
    bool RemoveChild(BView* child);
    int32 CountChildren() const;
    BView* ChildAt(int32 index) const;

    // Bounds() is the view's own coordinates, at (0, 0); Frame() is in the parent's.
    BRect Bounds() const;
    BRect Frame() const;
    void MoveTo(float x, float y);
    void MoveBy(float dx, float dy);
    void ResizeTo(float width, float height);
    void ResizeBy(float dw, float dh);
    void SetResizingMode(uint32 mode);
    uint32 Flags() const;

    void SetViewColor(rgb_color color);
    void SetViewColor(uchar r, uchar g, uchar b, uchar a = 255);
    rgb_color ViewColor() const;
    void SetHighColor(rgb_color color);
    void SetHighColor(uchar r, uchar g, uchar b, uchar a = 255);
    rgb_color HighColor() const;
    // Accepted for the Be API's sake; nothing this platform draws uses the low colour.
    void SetLowColor(rgb_color color);
    void SetLowColor(uchar r, uchar g, uchar b, uchar a = 255);

    void GetFont(BFont* font) const;
    void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);
    float StringWidth(const char* text) const;

    void MovePenTo(BPoint point);
    void MovePenTo(float x, float y);
    BPoint PenLocation() const;
    // Draws text in the high colour with its baseline's left end at the pen, and moves the
    // pen to its right end. Invalid UTF-8 is drawn with the bad bytes replaced.
    void DrawString(const char* text, escapement_delta* delta = nullptr);
    void DrawString(const char* text, BPoint where, escapement_delta* delta = nullptr);
    // Draws the bitmap at its natural size with its top-left at where, which is not
    // rounded by the caller; pixels are placed on the nearest whole pixel, unsmoothed.
    void DrawBitmap(const BBitmap* bitmap, BPoint where);
    void DrawBitmap(const BBitmap* bitmap);
    void FillRect(BRect rect);
    void StrokeRect(BRect rect);

    // Marks an area (in view coordinates) for repainting; the window turns everything
    // marked into one update.
    void Invalidate();
    void Invalidate(BRect rect);

private:
    friend class BWindow;
    struct Impl;
    std::unique_ptr<Impl> fImpl;
};
