/*
 * Draws the current slide and its caption, and keeps repainting small by invalidating only the
 * areas that change. Draw places both from the current bounds; PictureRect and CaptionRect repeat
 * that geometry for FrameResized and ToggleNameDisplay, so a change to one must be made in the
 * other. The view owns its bitmap and deletes it when it is replaced or the view is destroyed.
 */
#include "DisplayView.h"

#include <Bitmap.h>
#include <Window.h>

#include <cstring>

#include "MessageCodes.h"

CDisplayView::CDisplayView(BRect frame)
    : BView(frame, "view", B_FOLLOW_ALL_SIDES, B_WILL_DRAW | B_PULSE_NEEDED | B_FRAME_EVENTS)
{
    BFont font;
    GetFont(&font);
    font.SetSize(14);
    SetFont(&font, B_FONT_ALL);

    fBitmap = NULL;

    SetViewColor(rgb_color{0, 0, 0, 255});
    SetHighColor(rgb_color{255, 255, 255, 255});
    SetLowColor(rgb_color{0, 0, 0, 255});

    fLastWidth = frame.right - frame.left;
    fLastHeight = frame.bottom - frame.top;

    fName[0] = '\0';
    fShowName = true;
}

CDisplayView::~CDisplayView()
{
    delete fBitmap;
}

void CDisplayView::Draw(BRect)
{
    // Without a picture the caption is not drawn either.
    if (fBitmap == NULL)
        return;

    BRect bounds = Bounds();
    BRect picture = fBitmap->Bounds();
    DrawBitmap(fBitmap,
        BPoint(bounds.Width() * 0.5f - picture.Width() * 0.5f, bounds.Height() * 0.5f - picture.Height() * 0.5f));

    if (fShowName && fName[0] != '\0') {
        MovePenTo(bounds.right - 10 - StringWidth(fName), bounds.bottom - 10);
        DrawString(fName);
    }
}

void CDisplayView::Pulse()
{
    Window()->PostMessage(MSG_TICK);
}

// Picture and caption both move with the size, so their old places need erasing and their new ones
// drawing. The old places come from the remembered size, which is therefore updated last.
void CDisplayView::FrameResized(float newWidth, float newHeight)
{
    if (fBitmap != NULL) {
        Invalidate(PictureRect(fLastWidth, fLastHeight));
        Invalidate(PictureRect(newWidth, newHeight));
        Invalidate(CaptionRect(BRect(0, 0, fLastWidth, fLastHeight)));
        Invalidate(CaptionRect(Bounds()));
    }
    fLastWidth = newWidth;
    fLastHeight = newHeight;
}

void CDisplayView::SetBitmap(BBitmap* bitmap, char* name)
{
    if (fBitmap != NULL)
        delete fBitmap;
    fBitmap = bitmap;

    // Entry names never exceed 255 bytes; anything longer is cut to fit.
    if (name != NULL) {
        strncpy(fName, name, sizeof(fName) - 1);
        fName[sizeof(fName) - 1] = '\0';
    } else {
        fName[0] = '\0';
    }

    Invalidate();
}

void CDisplayView::ToggleNameDisplay()
{
    fShowName = !fShowName;
    Invalidate(CaptionRect(Bounds()));
}

bool CDisplayView::IsNameDisplayed()
{
    return fShowName;
}

// Needs a bitmap; FrameResized checks for one first.
BRect CDisplayView::PictureRect(float width, float height)
{
    BRect rect = fBitmap->Bounds();
    rect.OffsetBy(width * 0.5f - rect.Width() * 0.5f, height * 0.5f - rect.Height() * 0.5f);
    return rect;
}

// For a right edge of 639, a bottom of 479 and a name 100 wide, this gives 524 to 634 across and
// 439 to 474 down: 5 spare around the text, reaching below its baseline at 469.
BRect CDisplayView::CaptionRect(BRect area)
{
    BRect rect = area;
    rect.OffsetBy(-10, -10);
    rect.top = rect.bottom - 25;
    rect.left = rect.right - StringWidth(fName);
    rect.InsetBy(-5, -5);
    return rect;
}
