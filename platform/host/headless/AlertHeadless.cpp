// The headless alert: implements Host::RunAlert as a request the test answers.
// - RunAlert blocks its caller until AnswerAlert (or Reset, which answers button 0).
// - WaitForAlert shows the test what the oldest pending alert says.
// Not implemented: keyboard answers, alert types and icons.
#include <chrono>

#include "Desktop.h"

namespace pellorin::headless {

struct AlertRequest {
    host::AlertParams params;
    bool answered = false;
    int32 button = 0;
};

int32 RunHeadlessAlert(const host::AlertParams& params)
{
    Desktop& desktop = TheDesktop();
    auto request = std::make_shared<AlertRequest>();
    request->params = params;
    std::unique_lock<std::mutex> lock(desktop.lock);
    desktop.alerts.push_back(request);
    desktop.changed.notify_all();
    desktop.changed.wait(lock, [&request] { return request->answered; });
    return request->button;
}

bool WaitForAlert(host::AlertParams* params, bigtime_t realTimeoutMicros)
{
    Desktop& desktop = TheDesktop();
    std::unique_lock<std::mutex> lock(desktop.lock);
    if (!desktop.changed.wait_for(
            lock, std::chrono::microseconds(realTimeoutMicros), [&desktop] { return !desktop.alerts.empty(); }))
        return false;
    if (params != nullptr)
        *params = desktop.alerts.front()->params;
    return true;
}

void AnswerAlert(int32 button)
{
    Desktop& desktop = TheDesktop();
    {
        std::lock_guard<std::mutex> guard(desktop.lock);
        if (desktop.alerts.empty())
            return;
        desktop.alerts.front()->answered = true;
        desktop.alerts.front()->button = button;
        desktop.alerts.pop_front();
    }
    desktop.changed.notify_all();
}

void ResetAlerts()
{
    Desktop& desktop = TheDesktop();
    {
        std::lock_guard<std::mutex> guard(desktop.lock);
        for (const auto& request : desktop.alerts)
            request->answered = true;
        desktop.alerts.clear();
    }
    desktop.changed.notify_all();
}

}   // namespace pellorin::headless
