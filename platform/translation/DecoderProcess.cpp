#include "DecoderProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "DecoderProtocol.h"
#include "interface/BitmapMemoryFile.h"

extern char** environ;

namespace pellorin::translation {

namespace {

using Clock = std::chrono::steady_clock;
using decoder::Kind;
using decoder::Message;

// The descriptor a decoder process finds its socket at.
constexpr int kDecoderSocket = 3;

enum class Wait { Message, Ended, TimedOut };

// Waits until the next message comes or the deadline passes.
Wait Next(int socket, Clock::time_point deadline, Message& message, int& file)
{
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd ready{socket, POLLIN, 0};
        const int polled = poll(&ready, 1, int(std::clamp<int64>(left, 0, 60'000)));
        if (polled < 0 && errno != EINTR)
            return Wait::Ended;
        if (polled > 0) {
            int second = -1;
            const int received = decoder::Receive(socket, message, file, second);
            if (received == 1 && second < 0)
                return Wait::Message;
            if (received == 1) {
                // More than a message carries: the decoder is not speaking the protocol.
                close(file);
                close(second);
                file = -1;
                return Wait::Ended;
            }
            if (received == 0)
                return Wait::Ended;
        } else if (polled == 0 && Clock::now() >= deadline) {
            return Wait::TimedOut;
        }
    }
}

// The time a picture of that size may take, as DecodeBudget allows it.
Clock::duration TimeFor(uint64 width, uint64 height)
{
    if (!FitsLimits(width, height))
        return Clock::duration::zero();
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(double(width) * double(height) / double(kMinPixelsPerSecond)));
}

}   // namespace

DecoderProcess::DecoderProcess(const std::string& executable, Clock::duration time) : fTime(time)
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
        fStartError = errno;
        return;
    }
    // The child's end must not already sit at the descriptor it is moved to: dup2 onto
    // itself would leave it close-on-exec.
    if (ends[1] == kDecoderSocket) {
        const int moved = fcntl(ends[1], F_DUPFD_CLOEXEC, kDecoderSocket + 1);
        close(ends[1]);
        ends[1] = moved;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], kDecoderSocket);
    // Standard output is the viewer's record of failed slides: the decoder writes nothing
    // there, and whatever a library prints goes to standard error.
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, kDecoderSocket + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char* const arguments[] = {const_cast<char*>("pellorin-decoder"), nullptr};
    pid_t id = 0;
    fStartError = ends[1] < 0 ? errno : posix_spawn(&id, executable.c_str(), &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (ends[1] >= 0)
        close(ends[1]);
    if (fStartError != 0) {
        close(ends[0]);
        return;
    }
    fId = id;
    fSocket = ends[0];
    fProcess = int(syscall(SYS_pidfd_open, id, 0));
}

DecoderProcess::~DecoderProcess()
{
    End();
}

void DecoderProcess::End()
{
    if (fSocket < 0)
        return;
    // Killed before it is reaped, so the id still names this child; the pidfd makes that
    // hold even if something else in the process reaped it.
    if (fProcess >= 0)
        syscall(SYS_pidfd_send_signal, fProcess, SIGKILL, nullptr, 0);
    else
        kill(fId, SIGKILL);
    while (waitpid(fId, nullptr, 0) < 0 && errno == EINTR) {}
    close(fSocket);
    fSocket = -1;
    if (fProcess >= 0)
        close(fProcess);
    fProcess = -1;
}

int64 DecoderProcess::WaitUntilReady()
{
    if (fReady)
        return fLayers;
    if (fSocket < 0)
        return -1;
    Message hello{Kind::Hello};
    int file = -1;
    const Wait waited = Next(fSocket, Clock::now() + fTime, hello, file);
    if (file >= 0)
        close(file);
    if (waited != Wait::Message || hello.kind != Kind::Hello) {
        End();
        return -1;
    }
    fReady = true;
    fLayers = hello.layers;
    return fLayers;
}

status_t DecoderProcess::Decode(
    int file, uint64 pictureBytes, uint64 profileBytes, uint32 translator, int reusable, BBitmap*& bitmap)
{
    bitmap = nullptr;
    if (!fReady && WaitUntilReady() < 0)
        return B_ERROR;
    const Clock::time_point start = Clock::now();
    Clock::time_point deadline = start + fTime;
    Message request{Kind::Decode};
    request.translator = translator;
    request.pictureBytes = pictureBytes;
    request.profileBytes = profileBytes;
    if (!decoder::Send(fSocket, request, file, reusable)) {
        End();
        return B_ERROR;
    }
    for (;;) {
        Message answer{Kind::Failed};
        int rows = -1;
        const Wait waited = Next(fSocket, deadline, answer, rows);
        if (waited != Wait::Message) {
            End();
            return B_ERROR;
        }
        if (answer.kind == Kind::Size && rows < 0) {
            deadline = std::max(deadline, start + TimeFor(answer.width, answer.height));
            continue;
        }
        if (answer.kind == Kind::Failed && rows < 0)
            return answer.status != B_OK ? answer.status : B_ERROR;
        if (answer.kind == Kind::Decoded && rows >= 0 && FitsLimits(answer.width, answer.height)) {
            bitmap =
                interface::BitmapMemoryFile::Map(rows, BRect(0, 0, float(answer.width - 1), float(answer.height - 1)),
                    color_space(answer.space), answer.bytesPerRow);
            close(rows);
            return bitmap != nullptr ? B_OK : B_BAD_VALUE;
        }
        // Anything else breaks the protocol: a decoder that does that is not trusted again.
        if (rows >= 0)
            close(rows);
        End();
        return B_ERROR;
    }
}

}   // namespace pellorin::translation
