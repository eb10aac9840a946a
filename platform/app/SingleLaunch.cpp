#include "SingleLaunch.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "Resources.h"
#include "Roster.h"

namespace pellorin::app {

struct SingleLaunch::Thread {
    std::thread thread;
};

namespace {

const char kActivate[] = "activate\n";

// The folder for the socket: the user's runtime directory, or a private folder in /tmp that
// must be ours and closed to others (so no other user can pose as the running instance).
std::string SocketFolder()
{
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
        return runtime;
    std::string folder = "/tmp/pellorin-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    struct stat st;
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0)
        return "";
    return folder;
}

std::string SocketPath(const std::string& executablePath)
{
    std::string folder = SocketFolder();
    if (folder.empty())
        return "";
    // FNV-1a of the path keeps the name short enough for sun_path whatever the path.
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : executablePath)
        hash = (hash ^ c) * 1099511628211ull;
    char name[64];
    snprintf(name, sizeof(name), "/pellorin-%016llx.socket", static_cast<unsigned long long>(hash));
    std::string path = folder + name;
    return path.size() < sizeof(sockaddr_un::sun_path) ? path : "";
}

sockaddr_un Address(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// Asks a running instance to come forward; true once it acknowledged.
bool AskRunningInstance(const std::string& path)
{
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address = Address(path);
    bool answered = false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
        && write(fd, kActivate, sizeof(kActivate) - 1) == ssize_t(sizeof(kActivate) - 1)) {
        // Bounded: an instance that hangs must not hang the new start too.
        pollfd wait = {fd, POLLIN, 0};
        char ack;
        answered = poll(&wait, 1, 2000) == 1 && read(fd, &ack, 1) == 1;
    }
    close(fd);
    return answered;
}

}   // namespace

bool SingleLaunch::ExecutableAsksForIt(const std::string& executablePath)
{
    BResources resources(executablePath.c_str());
    size_t size = 0;
    const void* flags = resources.InitCheck() == B_OK ? resources.LoadResource(FourCC("APPF"), 1, &size) : nullptr;
    if (flags == nullptr || size != sizeof(uint32))
        return false;
    uint32 value;
    memcpy(&value, flags, sizeof(value));
    return (value & (B_MULTIPLE_LAUNCH | B_EXCLUSIVE_LAUNCH)) == B_SINGLE_LAUNCH;
}

bool SingleLaunch::AnotherInstanceAnswered(
    const std::string& executablePath, std::function<void()> activate, std::unique_ptr<SingleLaunch>* claim)
{
    std::string path = SocketPath(executablePath);
    if (path.empty())
        return false;   // no safe place for the socket: run as a single, unguarded instance

    // Two tries: a socket left by an instance that crashed refuses connections and is
    // replaced; a start racing ours wins the bind and is asked on the second try.
    for (int attempt = 0; attempt < 2; attempt++) {
        if (AskRunningInstance(path))
            return true;
        int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener < 0)
            return false;
        sockaddr_un address = Address(path);
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && listen(listener, 4) == 0) {
            claim->reset(new SingleLaunch(listener, path, std::move(activate)));
            return false;
        }
        int error = errno;
        close(listener);
        if (error != EADDRINUSE)
            return false;
        if (attempt == 0 && !AskRunningInstance(path))
            unlink(path.c_str());   // stale: nobody answers on it
    }
    return false;
}

SingleLaunch::SingleLaunch(int listener, std::string socketPath, std::function<void()> activate)
    : fListener(listener), fSocketPath(std::move(socketPath)), fActivate(std::move(activate)),
      fThread(std::make_unique<Thread>())
{
    // Without the pipe the listener could never be stopped: then nobody is answered, and
    // a later start simply runs as a second instance.
    if (pipe2(fStopPipe, O_CLOEXEC) == 0)
        fThread->thread = std::thread(&SingleLaunch::Listen, this);
    else
        fStopPipe[0] = fStopPipe[1] = -1;
}

SingleLaunch::~SingleLaunch()
{
    if (fThread->thread.joinable()) {
        (void)!write(fStopPipe[1], "x", 1);
        fThread->thread.join();
    }
    close(fListener);
    if (fStopPipe[0] >= 0) {
        close(fStopPipe[0]);
        close(fStopPipe[1]);
    }
    unlink(fSocketPath.c_str());
}

void SingleLaunch::Listen()
{
    for (;;) {
        pollfd fds[2] = {{fListener, POLLIN, 0}, {fStopPipe[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if ((fds[1].revents & POLLIN) != 0)
            return;
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        int client = accept4(fListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        // Only a peer of the same user may ask (the folder is private, this makes sure).
        ucred peer{};
        socklen_t length = sizeof(peer);
        char request[sizeof(kActivate)] = {};
        pollfd wait = {client, POLLIN, 0};
        if (getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == getuid()
            && poll(&wait, 1, 1000) == 1 && read(client, request, sizeof(kActivate) - 1) > 0
            && strcmp(request, kActivate) == 0) {
            fActivate();
            (void)!write(client, "k", 1);
        }
        close(client);
    }
}

}   // namespace pellorin::app
