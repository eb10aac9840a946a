// The headless desktop's shared state, one per process, guarded by its lock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "HeadlessTestControl.h"

namespace pellorin::headless {

constexpr bigtime_t kStartTime = 1000000;

struct PanelRecord;
struct AlertRequest;

struct Desktop {
    std::mutex lock;
    // Notified when a window shows, a panel changes or an alert is raised or answered.
    std::condition_variable changed;

    std::atomic<bigtime_t> now{kStartTime};

    BRect screen{0, 0, 1023, 767};
    int32 scale = 1;
    std::vector<uint8> screenProfile;   // ICC bytes; empty: none
    std::function<void(std::span<const uint8>)> profileFollower;
    size_t profileLimit = 0;
    int32 beeps = 0;
    int32 obscures = 0;
    std::vector<std::string> launched;
    status_t launchResult = B_OK;

    std::vector<std::shared_ptr<TestWindowHandle>> windows;   // since Reset, live or not
    std::vector<std::shared_ptr<PanelRecord>> panels;
    int32 panelShows = 0;
    std::string panelDirectory;
    std::deque<std::shared_ptr<AlertRequest>> alerts;   // pending, oldest first

    std::mutex loopLock;
    std::condition_variable loopWake;
    bool loopWakeRequested = false;
};

Desktop& TheDesktop();

// The host's factories and the part of Reset() that belongs to the alerts.
std::unique_ptr<host::Window> CreateWindowHeadless(host::WindowClient* client, const host::WindowParams& params);
std::unique_ptr<host::OpenPanel> CreateHeadlessPanel(host::OpenPanelClient* client);
int32 RunHeadlessAlert(const host::AlertParams& params);
void ResetAlerts();

}   // namespace pellorin::headless
