// What the program does per slide, on the headless host, against the bare library decode
// of the same file. A slide is the real program's Forward or Back in a directory of two
// links to one picture: open, identify, decode, DetachBitmap, SetBitmap and the update
// that draws it into a 1920x1080 view's back buffer and presents it. The bare decode is
// TurboJPEG into a ready buffer (JPEG), libpng's reader into a ready buffer (PNG) or
// gdk_pixbuf_new_from_file (anything else), from bytes already in memory.
// Also: a Play of directories of 1,000 and 100,000 entries, one resize of the view with a
// picture in it, and one idle pulse (in process CPU time).
//
//   pellorin-bench-slide [--pictures DIR] [--decoder PATH] [Google Benchmark options]
// DIR holds what bench/generate-pictures.sh makes (default: the build's bench-pictures).
// With --decoder, every slide is decoded in the decoder process PATH, as the viewer's are;
// without, in this process.
#include <benchmark/benchmark.h>

#include <Application.h>
#include <Message.h>

#include <LooperTestAccess.h>
#include <host/headless/HeadlessTestControl.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "BareDecode.h"
#include "DisplayWindow.h"
#include "MessageCodes.h"
#include "translation/DecodeApart.h"

namespace fs = std::filesystem;
namespace headless = pellorin::headless;

namespace {

constexpr uint32 kHandled = FourCC("bDON");
constexpr uint32 kResize = FourCC("bRSZ");
// The content area: a 20-pixel menu bar over a 1920x1080 view.
constexpr float kWidth = 1919;
constexpr float kHeight = 1099;

const char* const kPictures[] = {"1mp.jpg", "1mp-progressive.jpg", "12mp.jpg", "12mp-progressive.jpg", "24mp.jpg",
    "24mp-progressive.jpg", "12mp-rgb.png", "12mp-rgba.png", "12mp.webp"};
const char* const kDirectories[] = {"entries-1000", "entries-100000"};

std::string sPictures;

// The program's window, told to report when it has handled a command and everything that
// command queued for itself (the update that draws the new picture).
class BenchWindow : public CDisplayWindow {
public:
    BenchWindow() : CDisplayWindow(BRect(0, 0, kWidth, kHeight)) {}

    // Posts what and returns once it and the messages it caused are handled.
    void Do(uint32 what)
    {
        Expect(what);
        PostMessage(what);
        Await();
    }

    // Waits for a command that something else posts (a pulse's MSG_TICK, the panel's
    // choice): Expect before causing it, then Await.
    void Expect(uint32 what)
    {
        std::lock_guard lock(fLock);
        fAwaited = what;
        fHandled = false;
    }

    // A window that stops answering ends the run instead of hanging it.
    void Await()
    {
        std::unique_lock lock(fLock);
        if (!fDone.wait_for(lock, std::chrono::seconds(60), [this] { return fHandled; })) {
            fprintf(stderr, "the window did not handle '%.4s' within a minute\n", reinterpret_cast<char*>(&fAwaited));
            std::abort();
        }
    }

    void MessageReceived(BMessage* message) override
    {
        if (message->what == kHandled) {
            std::lock_guard lock(fLock);
            fHandled = true;
            fDone.notify_all();
            return;
        }
        if (message->what == kResize) {
            fSmaller = !fSmaller;
            ResizeTo(kWidth - (fSmaller ? 16 : 0), kHeight - (fSmaller ? 16 : 0));
        } else {
            CDisplayWindow::MessageReceived(message);
        }
        bool awaited;
        {
            std::lock_guard lock(fLock);
            awaited = message->what == fAwaited;
        }
        // Queued behind what handling the message posted, so it comes after the update.
        if (awaited)
            PostMessage(kHandled);
    }

private:
    std::mutex fLock;
    std::condition_variable fDone;
    uint32 fAwaited = 0;
    bool fHandled = false;
    bool fSmaller = false;
};

BenchWindow* sWindow = nullptr;
headless::TestWindowHandle* sHostWindow = nullptr;

// A directory of two hard links (copies where links fail) to the picture.
std::string ShowOf(const std::string& picture)
{
    const fs::path show = fs::path(sPictures) / ("show-" + picture);
    fs::create_directories(show);
    for (const char* prefix : {"1-", "2-"}) {
        const fs::path link = show / (prefix + picture);
        if (fs::exists(link))
            continue;
        std::error_code error;
        fs::create_hard_link(fs::path(sPictures) / picture, link, error);
        if (error)
            fs::copy_file(fs::path(sPictures) / picture, link);
    }
    return show.string();
}

// The show's directory is path: chosen in the open panel, played once and stopped. False
// when the panel did not come up.
bool Choose(const std::string& path)
{
    sWindow->PostMessage(MSG_CHOOSE_DIRECTORY);
    for (int wait = 0; !headless::PanelShowing(); wait++) {
        if (wait == 5000)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sWindow->Expect(MSG_DIRECTORY_CHOSEN);
    headless::AnswerPanel(path);
    sWindow->Await();
    sWindow->Do(MSG_PLAY);
    sWindow->Do(MSG_STOP);
    return true;
}

// Shows the show's first picture; false when nothing was presented.
bool ShowFirst(benchmark::State& state, const std::string& picture)
{
    const int32 presented = sHostWindow->PresentCount();
    if (!Choose(ShowOf(picture)))
        state.SkipWithError("the open panel did not show");
    else
        sWindow->Do(MSG_FORWARD);
    if (sHostWindow->PresentCount() == presented) {
        state.SkipWithError("the picture was not shown");
        return false;
    }
    return true;
}

void Bare(benchmark::State& state, const std::string& name)
{
    BareDecode(state, (fs::path(sPictures) / name).string());
}

void Slide(benchmark::State& state, const std::string& name)
{
    if (!ShowFirst(state, name))
        return;
    // Back and forth between the two entries; every slide must reach the screen.
    const int32 presented = sHostWindow->PresentCount();
    bool forward = true;
    for (auto _ : state) {
        sWindow->Do(forward ? MSG_FORWARD : MSG_BACK);
        forward = !forward;
    }
    if (sHostWindow->PresentCount() - presented < int32(state.iterations()))
        state.SkipWithError("a slide was not shown");
}

void Play(benchmark::State& state, const std::string& name)
{
    if (!Choose((fs::path(sPictures) / name).string())) {
        state.SkipWithError("the open panel did not show");
        return;
    }
    for (auto _ : state)
        sWindow->Do(MSG_PLAY);
    sWindow->Do(MSG_STOP);
}

void Resize(benchmark::State& state)
{
    if (!ShowFirst(state, "12mp.jpg"))
        return;
    for (auto _ : state)
        sWindow->Do(kResize);
    if (sWindow->Bounds().Width() != kWidth)
        sWindow->Do(kResize);
}

void Pulse(benchmark::State& state)
{
    sWindow->Do(MSG_STOP);
    for (auto _ : state) {
        sWindow->Expect(MSG_TICK);
        headless::AdvanceTime(sWindow->PulseRate());
        sWindow->Await();
    }
}

bool Ready()
{
    for (const char* name : kPictures) {
        if (!fs::exists(fs::path(sPictures) / name))
            return false;
    }
    for (const char* name : kDirectories) {
        if (!fs::is_directory(fs::path(sPictures) / name))
            return false;
    }
    return true;
}

}   // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Absolute: the show changes the working directory.
    sPictures = PicturesFolder(argc, argv);
    if (!Ready()) {
        fprintf(
            stderr, "%s lacks the pictures: run bench/generate-pictures.sh %s\n", sPictures.c_str(), sPictures.c_str());
        return 1;
    }

    for (int i = 1; i + 1 < argc; i++) {
        if (strcmp(argv[i], "--decoder") == 0)
            pellorin::translation::UseDecoderProcess(argv[i + 1]);
    }
    headless::Reset();
    headless::SetScreenFrame(BRect(0, 0, 2559, 1439));
    auto* application = new BApplication("application/x-vnd.Zelkor-Pellorin");
    std::thread loop([application] { application->Run(); });
    sWindow = new BenchWindow();
    const int64 windowId = LooperIdOf(sWindow);
    sWindow->Show();
    sHostWindow = headless::WaitForWindow("Pellorin");
    WaitUntilIdle(sWindow);

    constexpr benchmark::TimeUnit kUnit = benchmark::kMillisecond;
    for (const char* name : kPictures) {
        benchmark::RegisterBenchmark((std::string("Bare/") + name).c_str(), Bare, std::string(name))
            ->Unit(kUnit)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("Slide/") + name).c_str(), Slide, std::string(name))
            ->Unit(kUnit)
            ->UseRealTime();
    }
    for (const char* name : kDirectories) {
        benchmark::RegisterBenchmark((std::string("Play/") + name).c_str(), Play, std::string(name))
            ->Unit(kUnit)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("Resize/1920x1080", Resize)->Unit(kUnit)->UseRealTime();
    benchmark::RegisterBenchmark("Pulse/idle", Pulse)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
    benchmark::RunSpecifiedBenchmarks();

    // The program's diagnostics stay on standard output; the window goes before the
    // application, as when the program quits.
    sWindow->PostMessage(B_QUIT_REQUESTED);
    WaitUntilGone(windowId);
    application->PostMessage(B_QUIT_REQUESTED);
    loop.join();
    delete application;
    benchmark::Shutdown();
    return 0;
}
