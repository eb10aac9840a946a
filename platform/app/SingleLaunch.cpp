#include "SingleLaunch.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <string_view>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Resources.h"
#include "Roster.h"

namespace pellorin::app {

struct SingleLaunch::Thread {
    std::thread thread;
};

namespace {

const char kActivate[] = "activate\n";

// A folder that this user owns and nobody else may enter: no other user can then pose as
// the running instance.
bool IsPrivateFolder(const char* path)
{
    struct stat st;
    return lstat(path, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 0777) == 0700;
}

// The folder for the socket: the user's runtime directory when it is private, else a
// private folder in /tmp.
std::string SocketFolder()
{
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && IsPrivateFolder(runtime))
        return runtime;
    std::string folder = "/tmp/pellorin-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    return IsPrivateFolder(folder.c_str()) ? folder : "";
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

// How long a start waits for the running instance to answer, and how long the instance
// waits for each client's request.
constexpr int kAnswerBoundMs = 2000;
constexpr auto kRequestBound = std::chrono::seconds(1);
// Clients served at once; a further one takes the place of the oldest, so clients that
// connect and say nothing can hold up a real start for at most the request bound.
constexpr size_t kMaxClients = 16;

enum class Answer { kAnswered, kNobodyListens, kNoAnswer, kAnotherUser };

// Whether the process at the other end of a connected socket runs as this user.
bool PeerIsThisUser(int fd)
{
    ucred peer{};
    socklen_t length = sizeof(peer);
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == getuid();
}

// Asks a running instance to come forward.
Answer AskRunningInstance(const std::string& path)
{
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Answer::kNoAnswer;
    // Bounds the connect too: it waits while the instance's backlog is full.
    timeval bound = {kAnswerBoundMs / 1000, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof(bound));
    sockaddr_un address = Address(path);
    Answer answer = Answer::kNoAnswer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        if (errno == ECONNREFUSED || errno == ENOENT)
            answer = Answer::kNobodyListens;
    } else if (!PeerIsThisUser(fd)) {
        answer = Answer::kAnotherUser;
    } else if (write(fd, kActivate, sizeof(kActivate) - 1) == ssize_t(sizeof(kActivate) - 1)) {
        // Bounded: an instance that hangs must not hang the new start too.
        pollfd wait = {fd, POLLIN, 0};
        char ack;
        if (poll(&wait, 1, kAnswerBoundMs) == 1 && read(fd, &ack, 1) == 1)
            answer = Answer::kAnswered;
    }
    close(fd);
    return answer;
}

// Held while a start decides whether it becomes the instance. Bounded: a start stopped
// while it holds the lock must not hold up every later start for good.
class ClaimLock {
public:
    explicit ClaimLock(const std::string& path)
        : fFd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        // Ten milliseconds apart: five seconds in all.
        for (int tries = 0; fFd >= 0 && tries < 500; tries++) {
            if (flock(fFd, LOCK_EX | LOCK_NB) == 0) {
                fHeld = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~ClaimLock()
    {
        if (fFd >= 0)
            close(fFd);   // releases the lock
    }
    ClaimLock(const ClaimLock&) = delete;
    ClaimLock& operator=(const ClaimLock&) = delete;
    bool Held() const { return fHeld; }

private:
    int fFd;
    bool fHeld = false;
};

struct Client {
    int fd;
    std::chrono::steady_clock::time_point deadline;
    std::string request;
};

// Reads what the client sent; true once it is done with (answered, or refused).
bool ServeClient(Client& client, const std::function<void()>& activate)
{
    char buffer[sizeof(kActivate)];
    size_t wanted = sizeof(kActivate) - 1 - client.request.size();
    ssize_t got = read(client.fd, buffer, wanted);
    if (got < 0)
        return errno != EAGAIN && errno != EINTR;
    if (got == 0)
        return true;
    client.request.append(buffer, size_t(got));
    // A request in pieces waits for the rest, unless it already went astray.
    if (client.request.size() < sizeof(kActivate) - 1)
        return client.request != std::string_view(kActivate, client.request.size());
    if (client.request == kActivate) {
        activate();
        (void)!write(client.fd, "k", 1);
    }
    return true;
}

// Whether a running instance took the request; one of another user is refused, and this
// start runs on its own, unguarded.
bool Answered(Answer answer, const std::string& path)
{
    if (answer == Answer::kAnotherUser)
        fprintf(stderr,
            "%s: the program listening on %s runs as another user: not asking it, and opening a window here\n",
            program_invocation_short_name, path.c_str());
    return answer == Answer::kAnswered;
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

    Answer answer = AskRunningInstance(path);
    if (answer != Answer::kNobodyListens)
        return Answered(answer, path);

    // Nobody listens: become the instance, under the lock that every start takes for it.
    // A socket is bound and listened to before the lock goes, so one that refuses under it
    // was left by an instance that has ended (or crashed), and is replaced. A socket that
    // takes connections belongs to a live instance and is never removed: when that
    // instance does not answer, this start runs beside it, unguarded.
    ClaimLock lock(path + ".lock");
    if (!lock.Held())
        return false;
    answer = AskRunningInstance(path);
    if (answer != Answer::kNobodyListens)
        return Answered(answer, path);
    unlink(path.c_str());
    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return false;
    sockaddr_un address = Address(path);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
        || listen(listener, SOMAXCONN) != 0) {
        close(listener);
        return false;
    }
    claim->reset(new SingleLaunch(listener, path, std::move(activate)));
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
    std::vector<Client> clients;
    for (;;) {
        auto now = std::chrono::steady_clock::now();
        std::erase_if(clients, [now](const Client& client) {
            if (client.deadline > now)
                return false;
            close(client.fd);
            return true;
        });
        int timeout = -1;
        std::vector<pollfd> fds = {{fListener, POLLIN, 0}, {fStopPipe[0], POLLIN, 0}};
        for (const Client& client : clients) {
            fds.push_back({client.fd, POLLIN, 0});
            auto left = std::chrono::ceil<std::chrono::milliseconds>(client.deadline - now).count();
            timeout = timeout < 0 ? int(left) : std::min(timeout, int(left));
        }
        if (poll(fds.data(), fds.size(), timeout) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if ((fds[1].revents & POLLIN) != 0)
            break;
        // Served and finished clients go; the vector keeps the order they came in.
        for (size_t i = clients.size(); i-- > 0;) {
            if (fds[i + 2].revents != 0 && ServeClient(clients[i], fActivate)) {
                close(clients[i].fd);
                clients.erase(clients.begin() + ptrdiff_t(i));
            }
        }
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        int fd = accept4(fListener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            continue;
        // Only a peer of the same user may ask (the folder is private, this makes sure).
        if (!PeerIsThisUser(fd)) {
            close(fd);
            continue;
        }
        if (clients.size() == kMaxClients) {
            close(clients.front().fd);
            clients.erase(clients.begin());
        }
        clients.push_back(Client{fd, std::chrono::steady_clock::now() + kRequestBound, {}});
    }
    for (const Client& client : clients)
        close(client.fd);
}

}   // namespace pellorin::app
