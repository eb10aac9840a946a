/*
 * Opens the program's one window at startup and turns that window's closing notice into an
 * ordinary quit request to the application.
 */
#include "MainApplication.h"

#include <Message.h>

#include <cstdio>
#include <new>

#include "DisplayWindow.h"
#include "MessageCodes.h"

MainApplication::MainApplication() : BApplication("application/x-vnd.Zelkor-Pellorin")
{
    // The pointer is not kept, since a BWindow deletes itself when it quits; nothrow makes a
    // failed allocation yield NULL, which the check below relies on.
    CDisplayWindow* window = new (std::nothrow) CDisplayWindow(BRect(50, 50, 300, 250));
    if (window != NULL)
        window->Show();
    else
        printf("No Window was created\n");
}

MainApplication::~MainApplication()
{
}

void MainApplication::MessageReceived(BMessage* message)
{
    switch (message->what) {
    case MSG_WINDOW_CLOSED:
        // Queued to this same looper, so QuitRequested is asked before the message loop ends.
        PostMessage(B_QUIT_REQUESTED);
        break;
    default:
        BApplication::MessageReceived(message);
        break;
    }
}

bool MainApplication::QuitRequested()
{
    return BApplication::QuitRequested();
}
