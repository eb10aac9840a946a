/*
 * Gathers an alert's texts and button labels, then passes copies to the desktop in one blocking
 * call whose result goes back to the caller.
 */
#include "Alert.h"

#include "WindowImpl.h"
#include "host/Host.h"

BAlert::BAlert(const char* title, const char* text, const char* button0, const char* button1, const char* button2,
    button_width, button_spacing, alert_type type)
    : fTitle(title != nullptr ? title : ""), fText(text != nullptr ? text : ""), fType(type)
{
    for (const char* label : {button0, button1, button2}) {
        // The first NULL ends the list: "OK", NULL, "Help" gives one button, so indices stay
        // without gaps.
        if (label == nullptr)
            break;
        fButtons[fButtonCount++] = label;
    }
}

BAlert::~BAlert() = default;

int32 BAlert::Go()
{
    pellorin::host::AlertParams params;
    params.title = fTitle;
    params.text = fText;
    params.buttons.assign(fButtons, fButtons + fButtonCount);

    // While this thread waits for the desktop, the desktop must not wait for this
    // thread's menu states.
    BWindow* window = pellorin::interface::WindowOfCurrentThread();
    if (window != nullptr)
        window->fImpl->menuExchange.SetBlocked(true);
    int32 index = pellorin::host::Get().RunAlert(params);
    if (window != nullptr)
        window->fImpl->menuExchange.SetBlocked(false);
    // The alert must come from new and not be touched after Go; index is a local, so it outlives
    // the object.
    delete this;
    return index;
}
