// The application: registers the program, opens the slide-show window and quits once the
// window reports that it is gone.
#pragma once

#include <Application.h>

class MainApplication : public BApplication {
public:
    MainApplication();
    ~MainApplication() override;

    void MessageReceived(BMessage* message) override;
    bool QuitRequested() override;
};
