#include "FilePanel.h"

#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "AppDefs.h"
#include "Application.h"
#include "Message.h"
#include "Messenger.h"
#include "PathUtil.h"
#include "host/Host.h"

using pellorin::storage::RefPath;
using pellorin::storage::SetRefPath;

namespace {

bool IsDirectory(const char* path)
{
    struct stat st;
    return path != nullptr && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

std::string HomeDirectory()
{
    const char* home = getenv("HOME");
    if (IsDirectory(home))
        return home;
    struct passwd* entry = getpwuid(getuid());
    if (entry != nullptr && IsDirectory(entry->pw_dir))
        return entry->pw_dir;
    return "/";
}

}   // namespace

// The host's client: it turns the desktop's answers into messages to the target. The
// host calls it on its own thread; the lock guards what the panel's owner may change.
struct BFilePanel::Impl : pellorin::host::OpenPanelClient {
    std::mutex lock;
    BMessenger target;
    std::unique_ptr<BMessage> message;   // NULL: B_REFS_RECEIVED
    std::string directory;   // empty: the home directory
    std::unique_ptr<pellorin::host::OpenPanel> panel;

    void HostPanelChose(const std::string& path) override
    {
        BMessage reply(B_REFS_RECEIVED);
        BMessenger to;
        {
            std::lock_guard<std::mutex> guard(lock);
            if (message != nullptr)
                reply = *message;
            to = target;
        }
        entry_ref ref;
        if (SetRefPath(&ref, path.c_str()) != B_OK)
            return;
        reply.AddRef("refs", &ref);
        to.SendMessage(&reply);
    }

    void HostPanelHidden() override
    {
        BMessenger to;
        {
            std::lock_guard<std::mutex> guard(lock);
            to = target;
        }
        to.SendMessage(B_CANCEL);
    }

    std::string StartDirectory()
    {
        std::lock_guard<std::mutex> guard(lock);
        return IsDirectory(directory.c_str()) ? directory : HomeDirectory();
    }
};

BFilePanel::BFilePanel(file_panel_mode, BMessenger* target, const entry_ref* directory, uint32, bool, BMessage* message,
    BRefFilter*, bool, bool)
    : fImpl(std::make_shared<Impl>())
{
    // Without a target the answers go to the application, as on Be.
    if (target != nullptr)
        fImpl->target = *target;
    else if (be_app != nullptr)
        fImpl->target = BMessenger(be_app);
    if (message != nullptr)
        fImpl->message = std::make_unique<BMessage>(*message);
    SetPanelDirectory(directory);
    fImpl->panel = pellorin::host::Get().CreateOpenPanel(fImpl.get());
}

BFilePanel::~BFilePanel()
{
    // The host guarantees no callback once its panel is destroyed; clearing the target
    // first makes a late answer harmless even before that.
    {
        std::lock_guard<std::mutex> guard(fImpl->lock);
        fImpl->target = BMessenger();
    }
    fImpl->panel.reset();
}

void BFilePanel::Show()
{
    fImpl->panel->Show(fImpl->StartDirectory());
}

void BFilePanel::Hide()
{
    fImpl->panel->Hide();
}

bool BFilePanel::IsShowing() const
{
    return fImpl->panel->IsShowing();
}

void BFilePanel::SetPanelDirectory(const entry_ref* directory)
{
    std::lock_guard<std::mutex> guard(fImpl->lock);
    const char* path = directory != nullptr ? RefPath(*directory) : nullptr;
    fImpl->directory = path != nullptr ? path : "";
}
