// The picture view: the current picture centred at its natural size on black, its file
// name as a white caption near the bottom-right corner. Each pulse becomes a MSG_TICK to
// the window, the clock of the show. Lives on the window's thread.
#pragma once

#include <View.h>

class BBitmap;

class CDisplayView : public BView {
public:
    // frame: in window coordinates.
    explicit CDisplayView(BRect frame);
    ~CDisplayView() override;

    void Draw(BRect updateRect) override;
    void Pulse() override;
    void FrameResized(float newWidth, float newHeight) override;

    // Takes over bitmap (never the one already held) and copies name (NULL clears the
    // caption), then repaints the whole view.
    void SetBitmap(BBitmap* bitmap, char* name);
    // Shows or hides the caption, repainting only the caption's area.
    void ToggleNameDisplay();
    bool IsNameDisplayed();

private:
    // Where the picture lies in an area of that width and height.
    BRect PictureRect(float width, float height);
    // The area the caption covers when drawn for the area rectangle.
    BRect CaptionRect(BRect area);

    BBitmap* fBitmap;
    float fLastWidth;
    float fLastHeight;
    bool fShowName;
    char fName[256];
};
