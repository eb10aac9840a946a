// The contract driver for the GTK host on the test's own Xvfb display: the real clock is
// waited for, the GTK loop runs on the test's main thread while the driver waits, and bells
// and alerts are what the X display and the process's dialogs show.
#pragma once

#include "GtkHostFixture.h"
#include "HostDriver.h"

typedef struct _GtkDialog GtkDialog;
typedef struct _GtkFileChooser GtkFileChooser;

namespace pellorin::host::test {

class GtkDriver : public GtkHostFixture, public HostDriver {
protected:
    void SetUp() override;

    void AdvanceTime(bigtime_t delta) override;
    bool Await(const std::function<bool()>& done) override;
    void Idle(int milliseconds) override;
    void Join(std::future<void>& call) override;
    void RunOnWindowThread(const std::function<void()>& call) override;
    void RunMainLoop(MainLoopClient* client) override;
    int Bells() override;
    Snapshot TakeSnapshot(const std::string& title) override;
    void AnswerPanel(const std::string& path) override;
    void DismissPanel() override;
    bool WaitForAlert(AlertParams* shown) override;
    void AnswerAlert(int32 button) override;
    bool AlertShowing() override;

private:
    // The alert this process shows on screen, or null.
    static GtkDialog* ShowingAlert();
    // The open panel once this process shows it (5 s at most), or null.
    GtkFileChooser* WaitForPanel();
};

}   // namespace pellorin::host::test
