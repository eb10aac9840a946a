// The screen that shows a window.
#pragma once

#include "Rect.h"
#include "SupportDefs.h"

class BWindow;

struct screen_id {
    int32 id;
};
#define B_MAIN_SCREEN_ID (screen_id{0})

class BScreen {
public:
    explicit BScreen(screen_id id = B_MAIN_SCREEN_ID);
    explicit BScreen(BWindow* window);
    ~BScreen() = default;

    bool IsValid() const;
    // The screen's frame: (0, 0, 1023, 767) for a 1024 x 768 screen.
    BRect Frame() const;

private:
    BRect fFrame;
};
