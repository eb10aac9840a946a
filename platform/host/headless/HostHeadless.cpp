// The headless host: implements every Host call in memory.
// - Clock: a virtual clock the test sets and advances; waits poll it every 2 ms of real time.
// - Main loop: runs on the thread that calls BApplication::Run until the client ends it.
// - Beep, cursor hiding, launching documents: recorded; the launch answers what the test set.
// - Screen: one screen of a set frame and colour profile; text settings are the defaults;
//   menu bars are 20 px.
// - Windows, the open panel and alerts: WindowHeadless.cpp, PanelHeadless.cpp, AlertHeadless.cpp.
// Not implemented: several screens, real fonts settings, pointer motion; the standard output
// relay (tests read what the program prints at once, from the descriptor).
#include <algorithm>
#include <chrono>

#include "Desktop.h"

namespace pellorin::headless {

Desktop& TheDesktop()
{
    // Never destroyed: detached looper threads may still read the clock at exit.
    static Desktop* desktop = new Desktop();
    return *desktop;
}

namespace {

constexpr auto kClockPoll = std::chrono::milliseconds(2);
constexpr int32 kMenuBarHeight = 20;

class HostHeadless : public host::Host {
public:
    bigtime_t Now() override { return TheDesktop().now.load(); }

    void WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, bigtime_t deadline) override
    {
        if (deadline == B_INFINITE_TIMEOUT) {
            cv.wait(lock);
            return;
        }
        // The virtual clock moves without notifying anyone, so wake at least every poll
        // interval. A notification can come back as a timeout (wait_for judges by the
        // clock after waking), so never wait twice: the caller re-checks its state.
        if (Now() < deadline)
            cv.wait_for(lock, kClockPoll);
    }

    void Beep() override
    {
        Desktop& desktop = TheDesktop();
        std::lock_guard<std::mutex> guard(desktop.lock);
        desktop.beeps++;
    }

    void ObscureCursor() override
    {
        Desktop& desktop = TheDesktop();
        std::lock_guard<std::mutex> guard(desktop.lock);
        desktop.obscures++;
    }

    // Headless windows have no stacking order to change.
    void ActivateWindows() override {}

    BRect ScreenFrame(BRect) override
    {
        Desktop& desktop = TheDesktop();
        std::lock_guard<std::mutex> guard(desktop.lock);
        return desktop.screen;
    }

    host::TextSettings GetTextSettings() override { return host::TextSettings(); }
    int32 MenuBarHeight() override { return kMenuBarHeight; }

    void RunMainLoop(host::MainLoopClient* client) override
    {
        Desktop& desktop = TheDesktop();
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(desktop.loopLock);
                desktop.loopWake.wait(lock, [&desktop] { return desktop.loopWakeRequested; });
                desktop.loopWakeRequested = false;
            }
            if (!client->HostDispatchPending())
                return;
        }
    }

    void WakeMainLoop() override
    {
        Desktop& desktop = TheDesktop();
        {
            std::lock_guard<std::mutex> guard(desktop.loopLock);
            desktop.loopWakeRequested = true;
        }
        desktop.loopWake.notify_all();
    }

    std::unique_ptr<host::Window> CreateWindow(host::WindowClient* client, const host::WindowParams& params) override
    {
        return CreateWindowHeadless(client, params);
    }

    std::unique_ptr<host::OpenPanel> CreateOpenPanel(host::OpenPanelClient* client) override
    {
        return CreateHeadlessPanel(client);
    }

    int32 RunAlert(const host::AlertParams& params) override { return RunHeadlessAlert(params); }

    status_t LaunchDocument(const std::string& path) override
    {
        Desktop& desktop = TheDesktop();
        std::lock_guard<std::mutex> guard(desktop.lock);
        desktop.launched.push_back(path);
        return desktop.launchResult;
    }

    void FollowScreenProfile(size_t maxBytes, std::function<void(std::span<const uint8>)> changed) override
    {
        std::vector<uint8> profile;
        {
            Desktop& desktop = TheDesktop();
            std::lock_guard<std::mutex> guard(desktop.lock);
            desktop.profileLimit = maxBytes;
            desktop.profileFollower = changed;
            profile = desktop.screenProfile;
        }
        changed(profile.size() <= maxBytes ? std::span<const uint8>(profile) : std::span<const uint8>());
    }

    // Tests read what the program prints at once, from the descriptor.
    bool OutputMayGoUnread() override { return false; }
};

}   // namespace

void Reset()
{
    Desktop& desktop = TheDesktop();
    {
        std::lock_guard<std::mutex> guard(desktop.lock);
        desktop.now = kStartTime;
        desktop.screen = BRect(0, 0, 1023, 767);
        desktop.scale = 1;
        desktop.beeps = 0;
        desktop.obscures = 0;
        desktop.launched.clear();
        desktop.launchResult = B_OK;
        desktop.windows.clear();
        desktop.panels.clear();
        desktop.panelShows = 0;
        desktop.panelDirectory.clear();
        desktop.screenProfile.clear();
        desktop.profileFollower = nullptr;
    }
    ResetAlerts();
}

void SetScreenProfile(std::vector<uint8> icc)
{
    Desktop& desktop = TheDesktop();
    std::function<void(std::span<const uint8>)> follower;
    size_t limit = 0;
    {
        std::lock_guard<std::mutex> guard(desktop.lock);
        desktop.screenProfile = std::move(icc);
        follower = desktop.profileFollower;
        limit = desktop.profileLimit;
        icc = desktop.screenProfile;
    }
    if (follower)
        follower(icc.size() <= limit ? std::span<const uint8>(icc) : std::span<const uint8>());
}

void SetTime(bigtime_t now)
{
    TheDesktop().now = now > 0 ? now : 1;
}

void AdvanceTime(bigtime_t delta)
{
    if (delta > 0)
        TheDesktop().now += delta;
}

void SetScreenFrame(BRect frame)
{
    Desktop& desktop = TheDesktop();
    std::lock_guard<std::mutex> guard(desktop.lock);
    desktop.screen = frame;
}

void SetScreenScale(int32 scale)
{
    Desktop& desktop = TheDesktop();
    std::lock_guard<std::mutex> guard(desktop.lock);
    desktop.scale = std::max(scale, int32(1));
}

int32 BeepCount()
{
    Desktop& desktop = TheDesktop();
    std::lock_guard<std::mutex> guard(desktop.lock);
    return desktop.beeps;
}

int32 ObscureCursorCount()
{
    Desktop& desktop = TheDesktop();
    std::lock_guard<std::mutex> guard(desktop.lock);
    return desktop.obscures;
}

std::vector<std::string> LaunchedDocuments()
{
    Desktop& desktop = TheDesktop();
    std::lock_guard<std::mutex> guard(desktop.lock);
    return desktop.launched;
}

void SetLaunchResult(status_t result)
{
    Desktop& desktop = TheDesktop();
    std::lock_guard<std::mutex> guard(desktop.lock);
    desktop.launchResult = result;
}

}   // namespace pellorin::headless

pellorin::host::Host& pellorin::host::Get()
{
    static pellorin::headless::HostHeadless* host = new pellorin::headless::HostHeadless();
    return *host;
}
