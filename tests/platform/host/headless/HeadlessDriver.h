// The contract driver for the headless host: the virtual clock is moved by the test, the
// desktop runs on its own (nothing to pump), and bells and alerts are read from its records.
#pragma once

#include <gtest/gtest.h>

#include "HostDriver.h"

namespace pellorin::host::test {

class HeadlessDriver : public testing::Test, public HostDriver {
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
};

}   // namespace pellorin::host::test
