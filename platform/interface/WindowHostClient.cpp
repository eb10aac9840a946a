/*
 * Passes desktop events to the window as messages and, for all but one, returns without waiting
 * for the window to act. The exception is the menu refresh, a round trip: the exchange hands out a
 * generation number, the message carries it to the window, and the wait ends with the states
 * answered for that number or with the timeout.
 */
#include "WindowHostClient.h"

#include "AppDefs.h"
#include "MenuStateExchange.h"
#include "Message.h"
#include "Window.h"

namespace pellorin::interface {

WindowHostClient::WindowHostClient(BWindow* window, MenuStateExchange* exchange)
    : fWindow(nullptr, window), fExchange(exchange)
{
}

void WindowHostClient::HostFrameChanged(BRect contentFrame)
{
    BMessage message(kMsgHostFrame);
    message.AddFloat("left", contentFrame.left);
    message.AddFloat("top", contentFrame.top);
    message.AddFloat("right", contentFrame.right);
    message.AddFloat("bottom", contentFrame.bottom);
    fWindow.SendMessage(&message);
}

void WindowHostClient::HostCloseRequested()
{
    fWindow.SendMessage(B_QUIT_REQUESTED);
}

void WindowHostClient::HostZoomRequested()
{
    fWindow.SendMessage(B_ZOOM);
}

void WindowHostClient::HostKeyDown(const pellorin::host::KeyPress& key)
{
    BMessage message(B_KEY_DOWN);
    message.AddInt32("raw_char", int32(key.character));
    message.AddInt32("modifiers", int32(key.modifiers));
    fWindow.SendMessage(&message);
}

void WindowHostClient::HostMenuItemChosen(int32 id)
{
    BMessage message(kMsgMenuItemChosen);
    message.AddInt32("id", id);
    fWindow.SendMessage(&message);
}

void WindowHostClient::HostScaleChanged()
{
    fWindow.SendMessage(kMsgHostScale);
}

bool WindowHostClient::HostRefreshMenuStates(std::vector<pellorin::host::MenuItemState>* states, bigtime_t timeout)
{
    // The window thread sits in a modal alert, which itself waits for this thread.
    if (fExchange->IsBlocked())
        return false;
    // Begun before the message goes out, so the window cannot answer a generation that the
    // exchange does not know yet.
    int64 generation = fExchange->Begin();
    BMessage message(kMsgMenusBeginning);
    message.AddInt64("generation", generation);
    // Without a delivered message no answer can come, so this fails at once instead of using up
    // the timeout.
    if (fWindow.SendMessage(&message) != B_OK)
        return false;
    return fExchange->Wait(generation, timeout, states);
}

}   // namespace pellorin::interface
