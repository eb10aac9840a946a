#include "DecodeApart.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "DecoderProcess.h"
#include "DecoderProtocol.h"
#include "DisplayProfile.h"
#include "interface/BitmapMemoryFile.h"

namespace pellorin::translation {

namespace {

using Clock = std::chrono::steady_clock;

struct Route {
    std::mutex lock;
    std::string executable;   // guarded by lock, as every member
    Clock::duration time = kDecodeTime;
    bool wanted = false;
    std::unique_ptr<DecoderProcess> process;
    uint32 reportedLayers = 0;
};

Route& TheRoute()
{
    static auto* route = new Route;   // never destroyed: a decode may run during exit
    return *route;
}

// Says once on standard error which confinement layers the kernel refused.
void ReportLayers(Route& route, uint32 layers)
{
    static const struct {
        uint32 layer;
        const char* name;
    } kNames[] = {
        {decoder::kNoNewPrivileges, "no_new_privs"},
        {decoder::kSystemCallFilter, "its seccomp system call filter"},
        {decoder::kFileAccessRules, "its Landlock file access rules"},
        {decoder::kResourceLimits, "some of its resource limits"},
    };
    for (const auto& name : kNames) {
        if ((layers & name.layer) != 0 && (route.reportedLayers & name.layer) == 0)
            fprintf(stderr, "pellorin: the decoder process runs without %s, which this system refuses\n", name.name);
    }
    route.reportedLayers |= layers;
}

// Gives up the decoder process for good: from now on pictures are decoded here.
void FallBack(Route& route, const char* reason)
{
    fprintf(stderr, "pellorin: cannot start the decoder process %s (%s): pictures are decoded in the viewer\n",
        route.executable.c_str(), reason);
    route.process.reset();
    route.wanted = false;
}

// Starts a decoder process unless one runs, without waiting for it to be ready; false
// (and decoding here from then on) when the executable cannot be started.
bool Launch(Route& route)
{
    if (route.process && route.process->Running())
        return true;
    route.process = std::make_unique<DecoderProcess>(route.executable, route.time);
    if (route.process->Started())
        return true;
    FallBack(route, strerror(route.process->StartError()));
    return false;
}

// Waits for the process to be ready; false (and decoding here from then on) when it ended
// before, as a process that cannot load its libraries does.
bool Ready(Route& route)
{
    const int64 layers = route.process->WaitUntilReady();
    if (layers < 0) {
        FallBack(route, "it ended before it was ready");
        return false;
    }
    ReportLayers(route, uint32(layers));
    return true;
}

// Writes all of bytes at the file's offset; false when the file cannot take them.
bool WriteAll(int file, const uint8* bytes, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(file, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= size_t(written);
    }
    return true;
}

// A sealed memory file with the picture's bytes, read through the stream from its start up
// to the picture limit, then the profile's. -1 when it cannot be made; status tells why.
// The bytes are written, not stored through a mapping: a new memory file's pages then need
// neither a fault each nor zeroing first, which cost more than the copy.
int PictureFile(BPositionIO& source, const std::vector<uint8>* profile, uint64& pictureBytes, status_t& status)
{
    const int file = memfd_create("pellorin-picture", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (file < 0) {
        status = B_NO_MEMORY;
        return -1;
    }
    std::vector<uint8> chunk(size_t(1) << 18);
    uint64 done = 0;
    status = B_OK;
    while (status == B_OK && done < uint64(kMaxSourceBytes)) {
        const size_t wanted = size_t(std::min<uint64>(chunk.size(), uint64(kMaxSourceBytes) - done));
        const ssize_t got = source.ReadAt(off_t(done), chunk.data(), wanted);
        if (got < 0)
            status = status_t(got);
        if (got <= 0)
            break;
        if (!WriteAll(file, chunk.data(), size_t(got)))
            status = B_NO_MEMORY;
        done += uint64(got);
    }
    if (status == B_OK && profile != nullptr && !WriteAll(file, profile->data(), profile->size()))
        status = B_NO_MEMORY;
    if (status == B_OK && fcntl(file, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
        status = B_NO_MEMORY;
    if (status != B_OK) {
        close(file);
        return -1;
    }
    pictureBytes = done;
    return file;
}

}   // namespace

void UseDecoderProcess(const std::string& executable, Clock::duration time)
{
    Route& route = TheRoute();
    const std::lock_guard lock(route.lock);
    route.executable = executable;
    route.time = time;
    route.wanted = true;
    route.process.reset();
}

void UseDecoderProcessBeside()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    std::string executable = length > 0 ? std::string(path, size_t(length)) : std::string();
    executable.erase(executable.find_last_of('/') + 1);   // npos + 1: all of it
    executable += "pellorin-decoder";
    UseDecoderProcess(executable);
}

void StartDecoderProcess()
{
    Route& route = TheRoute();
    const std::lock_guard lock(route.lock);
    if (route.wanted)
        Launch(route);
}

bool DecodesApart()
{
    Route& route = TheRoute();
    const std::lock_guard lock(route.lock);
    return route.wanted;
}

bool DecodeApart(BPositionIO& source, translator_id translator, BBitmapStream& destination, status_t& status)
{
    Route& route = TheRoute();
    const std::lock_guard lock(route.lock);
    if (!route.wanted || !Launch(route) || !Ready(route))
        return false;
    const std::shared_ptr<const std::vector<uint8>> profile = DisplayProfileBytes();
    uint64 pictureBytes = 0;
    const int file = PictureFile(source, profile.get(), pictureBytes, status);
    if (file < 0)
        return true;
    BBitmap* bitmap = nullptr;
    const int reusable = interface::BitmapMemoryFile::TakeReleased();
    status = route.process->Decode(file, pictureBytes, profile ? profile->size() : 0, translator, reusable, bitmap);
    close(file);
    if (reusable >= 0)
        close(reusable);
    if (status == B_OK)
        status = destination.AdoptBitmap(bitmap);
    // A process that died or was killed is replaced now, so the next picture finds its
    // successor ready.
    if (!route.process->Running()) {
        route.process.reset();
        Launch(route);
    }
    return true;
}

pid_t DecoderProcessId()
{
    Route& route = TheRoute();
    const std::lock_guard lock(route.lock);
    return route.process && route.process->Running() ? route.process->Id() : 0;
}

}   // namespace pellorin::translation
