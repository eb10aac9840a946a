// A modal message box with up to three buttons.
#pragma once

#include <string>

#include "InterfaceDefs.h"
#include "SupportDefs.h"

class BAlert {
public:
    // Missing buttons are NULL.
    BAlert(const char* title, const char* text, const char* button0, const char* button1 = nullptr,
        const char* button2 = nullptr, button_width width = B_WIDTH_AS_USUAL, button_spacing spacing = B_EVEN_SPACING,
        alert_type type = B_INFO_ALERT);
    ~BAlert();

    // Shows the box and blocks the calling thread until the user answers; returns the
    // index of the button pressed and deletes the alert. Called from a window's thread,
    // that window handles no messages meanwhile.
    int32 Go();

private:
    std::string fTitle;
    std::string fText;
    std::string fButtons[3];
    int32 fButtonCount = 0;
    alert_type fType;
};
