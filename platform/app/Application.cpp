#include "Application.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <span>
#include <string>
#include <thread>
#include <unistd.h>

#include "AppDefs.h"
#include "AppPrivate.h"
#include "LooperRegistry.h"
#include "Message.h"
#include "SingleLaunch.h"
#include "StandardDescriptors.h"
#include "StandardOutputRelay.h"
#include "Window.h"
#include "host/Host.h"
#include "storage/PathUtil.h"
#include "translation/ColourProfile.h"
#include "translation/DisplayProfile.h"

using pellorin::app::LooperAccess;
using pellorin::app::LooperRegistry;

BApplication* be_app = nullptr;

namespace {

// Before main and before every static object of the executable (a lower priority runs
// first): only the loader, which closes what it opens, and the shared libraries' own
// initializers, which keep no descriptor open, have run by then.
[[gnu::constructor(101)]] void KeepStandardDescriptorsOpen()
{
    pellorin::app::OpenClosedStandardDescriptors();
}

// A later start asked this instance to bring its windows forward: posted to the
// application by the single-launch listener, acted on by the application's loop.
constexpr uint32 kActivateWindowsRequested = FourCC("_AWR");

// This process's claim to be the program's one running instance, while it is.
std::unique_ptr<pellorin::app::SingleLaunch> sLaunchClaim;

// The running executable's absolute path, or "" when it cannot be read.
std::string ExecutablePath()
{
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length < 0)
        return "";
    path[length] = '\0';
    return path;
}

// How long the application waits for each window to answer when it quits.
constexpr auto kWindowQuitBound = std::chrono::seconds(5);

struct AskedWindow {
    int64 id;
    std::shared_ptr<pellorin::app::LooperCore> core;
    uint64 ticket;
};

// True once the window is gone; false when it handled the request and stays (it refused),
// or when it did not answer in time.
bool WindowWent(const AskedWindow& window, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        if (LooperRegistry::Find(window.id) == nullptr)
            return true;
        // A window that agreed ends its loop while handling the request, then goes.
        if (window.core->HasHandled(window.ticket) && !window.core->LoopEnded())
            return false;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}   // namespace

void pellorin::app::RegisterWindowLooper(BLooper* looper, bool isWindow)
{
    LooperRegistry::SetWindow(LooperAccess::Id(looper), looper, isWindow);
}

BApplication::BApplication(const char* signature) : BLooper("application")
{
    strncpy(fSignature, signature != nullptr ? signature : "", sizeof(fSignature) - 1);
    fSignature[sizeof(fSignature) - 1] = '\0';
    be_app = this;
    // Diagnostics are lines: each reaches a pipe or a file as soon as it is printed.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    // Picture-sized blocks come straight from the system and go back to it when freed, so a
    // long show keeps the footprint of the pictures it holds, not of every size it met
    // (glibc's default threshold rises with each large block freed, and the heap then keeps
    // what it once held).
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 20);

    // An executable whose identity asks for a single launch runs once per user: a later
    // start brings the running instance's windows forward and ends here, with status 0.
    // The listener only posts the request: the desktop is the main thread's to start, and
    // a request may come before the program first used it.
    std::string executable = ExecutablePath();
    using pellorin::app::SingleLaunch;
    if (!executable.empty() && SingleLaunch::ExecutableAsksForIt(executable)
        && SingleLaunch::AnotherInstanceAnswered(
            executable, [this] { PostMessage(kActivateWindowsRequested); }, &sLaunchClaim))
        exit(0);

    pellorin::host::Host& host = pellorin::host::Get();
    // A desktop program's reader of standard output may stop: a window thread that prints a
    // failure line must not wait for it.
    if (host.OutputMayGoUnread())
        pellorin::app::RelayStandardOutput();
    // Pictures are converted to the screen's colour space, as the desktop publishes it.
    host.FollowScreenProfile(pellorin::translation::kMaxProfileBytes,
        [](std::span<const uint8> icc) { pellorin::translation::SetDisplayProfile(icc); });
}

BApplication::~BApplication()
{
    if (be_app == this)
        be_app = nullptr;
    sLaunchClaim.reset();
}

thread_id BApplication::Run()
{
    Lock();
    ReadyToRun();
    Unlock();
    RunLoopOnCurrentThread();
    return Thread();
}

void BApplication::Quit()
{
    EndLoop();
}

bool BApplication::QuitRequested()
{
    // Ask them all first so they close in parallel, then wait for each.
    std::vector<AskedWindow> asked;
    for (const auto& window : LooperRegistry::Windows()) {
        std::shared_ptr<pellorin::app::LooperCore> core = LooperRegistry::Find(window.id);
        // A window that was never shown has no loop to answer; its creator deletes it.
        if (core == nullptr || !core->IsRunning())
            continue;
        uint64 ticket = 0;
        if (core->Post(BMessage(B_QUIT_REQUESTED), nullptr, &ticket) == B_OK)
            asked.push_back(AskedWindow{window.id, core, ticket});
    }
    auto deadline = std::chrono::steady_clock::now() + kWindowQuitBound;
    bool allGone = true;
    for (const AskedWindow& window : asked) {
        if (!WindowWent(window, deadline))
            allGone = false;
    }
    // Ending the loop while a window still runs would leave it posting to a dead be_app.
    return allGone;
}

void BApplication::MessageReceived(BMessage* message)
{
    BLooper::MessageReceived(message);
}

void BApplication::DispatchMessage(BMessage* message, BHandler* handler)
{
    if (handler != this) {
        BLooper::DispatchMessage(message, handler);
        return;
    }
    switch (message->what) {
    case B_READY_TO_RUN:
        ReadyToRun();
        break;
    case B_REFS_RECEIVED:
        RefsReceived(message);
        break;
    case B_ABOUT_REQUESTED:
        AboutRequested();
        break;
    case B_PULSE:
        Pulse();
        break;
    case kActivateWindowsRequested:
        pellorin::host::Get().ActivateWindows();
        break;
    default:
        BLooper::DispatchMessage(message, handler);
        break;
    }
}

void BApplication::ReadyToRun()
{
}

void BApplication::ArgvReceived(int32, char**)
{
}

void BApplication::RefsReceived(BMessage*)
{
}

void BApplication::AboutRequested()
{
}

void BApplication::Pulse()
{
}

status_t BApplication::GetAppInfo(app_info* info) const
{
    if (info == nullptr)
        return B_BAD_VALUE;
    *info = app_info();
    std::string path = ExecutablePath();
    if (path.empty())
        return B_ENTRY_NOT_FOUND;
    status_t status = pellorin::storage::SetRefPath(&info->ref, path.c_str());
    if (status != B_OK)
        return status;
    info->thread = Thread();
    info->team = team_id(getpid());
    info->flags = B_SINGLE_LAUNCH;
    strcpy(info->signature, fSignature);
    return B_OK;
}

void BApplication::ObscureCursor()
{
    pellorin::host::Get().ObscureCursor();
}

int32 BApplication::CountWindows() const
{
    return int32(LooperRegistry::Windows().size());
}
