// pellorin-decoder: the viewer's decoder process. Started by the viewer with its socket as
// descriptor 3, it confines itself, says it is ready, then decodes one picture per request
// with the translation kit, into a bitmap in a memory file that it hands back. It ends when
// the viewer closes the socket (or dies), or when the viewer kills it at a deadline.
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <span>
#include <vector>

#include "Bitmap.h"
#include "BitmapStream.h"
#include "Confinement.h"
#include "DataIO.h"
#include "TranslatorRoster.h"
#include "interface/BitmapMemoryFile.h"
#include "translation/DecoderProtocol.h"
#include "translation/DisplayProfile.h"
#include "translation/Limits.h"
#include "translation/PictureSizeListener.h"

namespace {

using pellorin::translation::decoder::Kind;
using pellorin::translation::decoder::Message;

constexpr int kSocket = 3;
// The CPU time backstop for one decode, across every thread: the longest deadline the
// viewer gives (the largest picture at the slowest rate), on every core.
const uint64 kProcessorSeconds = (pellorin::translation::kMaxPixels / pellorin::translation::kMinPixelsPerSecond + 10)
    * uint64(std::max(sysconf(_SC_NPROCESSORS_ONLN), 1L));

void TellSize(uint64 width, uint64 height)
{
    Message size{Kind::Size};
    size.width = uint32(std::min<uint64>(width, UINT32_MAX));
    size.height = uint32(std::min<uint64>(height, UINT32_MAX));
    pellorin::translation::decoder::Send(kSocket, size);
}

// Takes the display profile that came with a request, when it differs from the last one.
void FollowProfile(std::span<const uint8> icc)
{
    static std::vector<uint8> current;
    if (std::equal(icc.begin(), icc.end(), current.begin(), current.end()))
        return;
    current.assign(icc.begin(), icc.end());
    pellorin::translation::SetDisplayProfile(icc);
}

// The answer to one request: the bitmap's memory file beside a Decoded, or a Failed.
void Decode(BTranslatorRoster& roster, const Message& request, int file)
{
    Message answer{Kind::Failed};
    answer.status = B_BAD_VALUE;
    struct stat status {};
    const uint64 total = request.pictureBytes + request.profileBytes;
    void* bytes = MAP_FAILED;
    if (fstat(file, &status) == 0 && total > 0 && request.pictureBytes <= uint64(status.st_size)
        && request.profileBytes <= uint64(status.st_size) - request.pictureBytes)
        bytes = mmap(nullptr, total, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file, 0);
    if (bytes == MAP_FAILED) {
        pellorin::translation::decoder::Send(kSocket, answer);
        return;
    }
    const auto* picture = static_cast<const uint8*>(bytes);
    FollowProfile({picture + request.pictureBytes, size_t(request.profileBytes)});
    pellorin::decoder::LimitProcessorTime(kProcessorSeconds);
    BMemoryIO source(picture, size_t(request.pictureBytes));
    BBitmapStream destination;
    translator_info info{};
    info.translator = request.translator;
    answer.status = roster.Translate(
        &source, request.translator != 0 ? &info : nullptr, nullptr, &destination, B_TRANSLATOR_BITMAP);
    BBitmap* bitmap = nullptr;
    if (answer.status == B_OK)
        answer.status = destination.DetachBitmap(&bitmap);
    const int rows = bitmap != nullptr ? pellorin::interface::BitmapMemoryFile::Of(*bitmap) : -1;
    if (answer.status == B_OK && rows >= 0) {
        const BRect bounds = bitmap->Bounds();
        answer.kind = Kind::Decoded;
        answer.width = uint32(bounds.Width()) + 1;
        answer.height = uint32(bounds.Height()) + 1;
        answer.bytesPerRow = bitmap->BytesPerRow();
        answer.space = uint32(bitmap->ColorSpace());
    } else if (answer.status == B_OK) {
        answer.status = B_NO_MEMORY;
    }
    pellorin::translation::decoder::Send(kSocket, answer, answer.kind == Kind::Decoded ? rows : -1);
    delete bitmap;
    munmap(bytes, total);
}

}   // namespace

int main()
{
    // Ends with the viewer, however it ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    pellorin::interface::BitmapMemoryFile::UseForNewBitmaps();
    Message hello{Kind::Hello};
    hello.layers = pellorin::decoder::Confine();
    pellorin::translation::ListenForPictureSizes(TellSize);
    if (!pellorin::translation::decoder::Send(kSocket, hello))
        _exit(1);
    BTranslatorRoster roster;
    for (;;) {
        pollfd ready{kSocket, POLLIN, 0};
        if (poll(&ready, 1, -1) < 0)
            continue;
        Message request{Kind::Failed};
        int file = -1;
        int reusable = -1;
        const int received = pellorin::translation::decoder::Receive(kSocket, request, file, reusable);
        if (received < 0)
            continue;
        // The viewer is gone, or speaks out of turn. _exit: nothing is left to clean up, and
        // no exit handler runs that this confinement would upset.
        if (received == 0 || request.kind != Kind::Decode || file < 0)
            _exit(received == 0 ? 0 : 1);
        // The next bitmap fills the viewer's old one again, when it fits: its pages exist, and
        // new pages of a memory file cost more than the decode of a large photo.
        pellorin::interface::BitmapMemoryFile::ReuseForNextBitmap(reusable);
        Decode(roster, request, file);
        pellorin::interface::BitmapMemoryFile::ReuseForNextBitmap(-1);
        close(file);
    }
}
