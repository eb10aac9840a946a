// An open panel client that records what the panel reported, in order, for tests on any
// host: "chose PATH" for each entry chosen and "hidden" for each hide.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "host/Host.h"

namespace pellorin::host::test {

class RecordingPanelClient : public OpenPanelClient {
public:
    void HostPanelChose(const std::string& path) override
    {
        std::lock_guard lock(fLock);
        fLog.push_back("chose " + path);
    }
    void HostPanelHidden() override
    {
        std::lock_guard lock(fLock);
        fLog.push_back("hidden");
    }
    std::vector<std::string> Log()
    {
        std::lock_guard lock(fLock);
        return fLog;
    }

private:
    std::mutex fLock;
    std::vector<std::string> fLog;
};

}   // namespace pellorin::host::test
