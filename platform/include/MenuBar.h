// The window's menu bar: a view along the window's top edge whose menus the desktop shows
// as its native menu bar. Added to a window it takes the height its items need.
#pragma once

#include "Menu.h"

class BMenuBar : public BMenu {
public:
    BMenuBar(BRect frame, const char* name, uint32 resizingMode = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
        menu_layout layout = B_ITEMS_IN_ROW, bool resizeToFit = true);
    ~BMenuBar() override;

    void AttachedToWindow() override;
    void Draw(BRect updateRect) override;

private:
    bool fResizeToFit;
};
