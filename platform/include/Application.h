// The application object: its looper runs on the main thread, inside the host's loop.
#pragma once

#include "Looper.h"
#include "Roster.h"

class BWindow;

class BApplication : public BLooper {
public:
    // Registers the program under signature and makes the object be_app.
    explicit BApplication(const char* signature);
    ~BApplication() override;

    // Runs the message loop on the calling (main) thread inside the desktop's event loop;
    // returns once the application has quit. Returns the main thread's id.
    thread_id Run() override;
    // Ends the loop; Run() then returns. Does not delete the object.
    void Quit() override;
    // The base quits every remaining window first (asking each) and then agrees.
    bool QuitRequested() override;
    void MessageReceived(BMessage* message) override;
    void DispatchMessage(BMessage* message, BHandler* handler) override;

    virtual void ReadyToRun();
    virtual void ArgvReceived(int32 argc, char** argv);
    virtual void RefsReceived(BMessage* message);
    virtual void AboutRequested();
    virtual void Pulse();

    // ref: the running executable's entry; signature: the one given to the constructor.
    status_t GetAppInfo(app_info* info) const;
    // Hides the mouse pointer until the user next moves the mouse.
    void ObscureCursor();

    int32 CountWindows() const;

private:
    char fSignature[B_MIME_TYPE_LENGTH];
};

extern BApplication* be_app;
