// The headless open panel: implements host::OpenPanel as a record the test answers.
// - Show/Hide/IsShowing: kept per panel; every Show is counted with its directory.
// - AnswerPanel/DismissPanel: the user's choice or dismissal, delivered to the client.
// - Hide of a showing panel reports HostPanelHidden, as a desktop's hide does.
// Not implemented: browsing, filters, multiple selection.
#include "Desktop.h"

namespace pellorin::headless {

struct PanelRecord {
    bool showing = false;   // under the desktop's lock

    // Held across every client call; the host panel's destructor clears the client.
    std::mutex clientLock;
    host::OpenPanelClient* client = nullptr;
};

namespace {

class PanelHeadless : public host::OpenPanel {
public:
    PanelHeadless(std::shared_ptr<PanelRecord> record, host::OpenPanelClient* client) : fRecord(std::move(record))
    {
        fRecord->client = client;
    }

    ~PanelHeadless() override
    {
        {
            std::lock_guard<std::mutex> guard(fRecord->clientLock);
            fRecord->client = nullptr;
        }
        Desktop& desktop = TheDesktop();
        std::lock_guard<std::mutex> guard(desktop.lock);
        fRecord->showing = false;
    }

    void Show(const std::string& startDirectory) override
    {
        Desktop& desktop = TheDesktop();
        {
            std::lock_guard<std::mutex> guard(desktop.lock);
            fRecord->showing = true;
            desktop.panelShows++;
            desktop.panelDirectory = startDirectory;
        }
        desktop.changed.notify_all();
    }

    void Hide() override
    {
        Desktop& desktop = TheDesktop();
        {
            std::lock_guard<std::mutex> guard(desktop.lock);
            if (!fRecord->showing)
                return;
            fRecord->showing = false;
        }
        std::lock_guard<std::mutex> guard(fRecord->clientLock);
        if (fRecord->client != nullptr)
            fRecord->client->HostPanelHidden();
    }

    bool IsShowing() const override
    {
        Desktop& desktop = TheDesktop();
        std::lock_guard<std::mutex> guard(desktop.lock);
        return fRecord->showing;
    }

private:
    std::shared_ptr<PanelRecord> fRecord;
};

// The most recently made panel that shows, or NULL (desktop lock held).
std::shared_ptr<PanelRecord> ShowingPanel(Desktop& desktop)
{
    for (auto it = desktop.panels.rbegin(); it != desktop.panels.rend(); ++it) {
        if ((*it)->showing)
            return *it;
    }
    return nullptr;
}

// Hides the showing panel as the user does; chosen: the confirmed path, or NULL.
void Close(const std::string* chosen)
{
    Desktop& desktop = TheDesktop();
    std::shared_ptr<PanelRecord> panel;
    {
        std::lock_guard<std::mutex> guard(desktop.lock);
        panel = ShowingPanel(desktop);
    }
    if (panel == nullptr)
        return;
    // The client lock is held across both calls, so the reply and the hide stay in order.
    std::lock_guard<std::mutex> clientGuard(panel->clientLock);
    if (chosen != nullptr && panel->client != nullptr)
        panel->client->HostPanelChose(*chosen);
    {
        std::lock_guard<std::mutex> guard(desktop.lock);
        panel->showing = false;
    }
    desktop.changed.notify_all();
    if (panel->client != nullptr)
        panel->client->HostPanelHidden();
}

}   // namespace

std::unique_ptr<host::OpenPanel> CreateHeadlessPanel(host::OpenPanelClient* client)
{
    auto record = std::make_shared<PanelRecord>();
    Desktop& desktop = TheDesktop();
    {
        std::lock_guard<std::mutex> guard(desktop.lock);
        desktop.panels.push_back(record);
    }
    return std::make_unique<PanelHeadless>(record, client);
}

int32 PanelCount()
{
    Desktop& desktop = TheDesktop();
    std::lock_guard<std::mutex> guard(desktop.lock);
    return int32(desktop.panels.size());
}

bool PanelShowing()
{
    Desktop& desktop = TheDesktop();
    std::lock_guard<std::mutex> guard(desktop.lock);
    return ShowingPanel(desktop) != nullptr;
}

int32 PanelShowCount()
{
    Desktop& desktop = TheDesktop();
    std::lock_guard<std::mutex> guard(desktop.lock);
    return desktop.panelShows;
}

std::string PanelDirectory()
{
    Desktop& desktop = TheDesktop();
    std::lock_guard<std::mutex> guard(desktop.lock);
    return desktop.panelDirectory;
}

void AnswerPanel(const std::string& path)
{
    Close(&path);
}

void DismissPanel()
{
    Close(nullptr);
}

}   // namespace pellorin::headless
