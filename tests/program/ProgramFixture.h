// Drives the real program on the headless host: a running application, the slide-show
// window, a virtual clock, captured standard output and generated picture directories.
#pragma once

#include <gtest/gtest.h>

#include <Application.h>
#include <Message.h>

#include <host/headless/HeadlessTestControl.h>

#include <string>
#include <thread>
#include <vector>

#include <LooperTestAccess.h>
#include <SolidPicture.h>
#include <StdoutCapture.h>
#include <TemporaryDirectory.h>

#include "DisplayWindow.h"

// An application that records the codes it receives, run on a thread of its own.
class RecordingApplication : public BApplication {
public:
    RecordingApplication();
    void MessageReceived(BMessage* message) override;
    int32 Received(uint32 what);

private:
    std::mutex fLock;
    std::vector<uint32> fReceived;
};

// The entries of a directory in the order the file system yields them.
std::vector<std::string> DirectoryOrder(const std::string& path);

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates and shows the window at the application's frame.
    void OpenWindow();
    // Posts a command to the window and waits until it has been handled.
    void Send(uint32 what);
    void Send(BMessage* message);
    void WaitIdle();
    // Advances the clock by one pulse interval and lets the window handle the pulse.
    void Pulse();
    // As if the user chose path in the open panel (opening it first when needed).
    void Choose(const std::string& path);
    // Colour at the centre of the picture view, 0xRRGGBB.
    uint32 CentreColour();
    // Whether a menu item is enabled / marked after the menus were refreshed.
    bool IsEnabled(const std::string& label);
    bool IsMarked(const std::string& label);

    RecordingApplication* fApp = nullptr;
    std::thread fAppThread;
    CDisplayWindow* fWindow = nullptr;
    int64 fWindowId = 0;
    pellorin::headless::TestWindowHandle* fHostWindow = nullptr;
    std::string fSavedCwd;
};
