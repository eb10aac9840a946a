// A long show on the headless host: plays a directory of real pictures slide after slide
// at No Delay with the clock driven, samples the resident memory after every slide and
// prints the highest of each pass over the directory, so that a leak or a growing cache
// shows as a rising curve. Memory follows the pictures shown, so a single sample per pass
// would depend on where it falls; the peak of a pass holds every picture. Exit status 1
// when the peak after the warm-up grew by more than the allowed share over the peak of the
// two passes that follow the warm-up.
//
//   pellorin-soak DIRECTORY [--slides N] [--warmup N] [--tolerance PERCENT]
#include <Application.h>
#include <Message.h>

#include <LooperTestAccess.h>
#include <host/headless/HeadlessTestControl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "DisplayWindow.h"
#include "MessageCodes.h"

namespace headless = pellorin::headless;

namespace {

long ResidentKilobytes()
{
    long pages = 0, resident = 0;
    FILE* statm = fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return -1;
    if (fscanf(statm, "%ld %ld", &pages, &resident) != 2)
        resident = -1;
    fclose(statm);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Entries of the directory: the length of one pass of the looping show.
long EntryCount(const char* path)
{
    long count = 0;
    if (DIR* dir = opendir(path)) {
        while (dirent* entry = readdir(dir))
            count += strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0;
        closedir(dir);
    }
    return count;
}

long Option(int argc, char** argv, const char* name, long fallback)
{
    for (int i = 2; i + 1 < argc; i++) {
        if (strcmp(argv[i], name) == 0)
            return strtol(argv[i + 1], nullptr, 10);
    }
    return fallback;
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s DIRECTORY [--slides N] [--warmup N] [--tolerance PERCENT]\n", argv[0]);
        return 2;
    }
    const long slides = Option(argc, argv, "--slides", 10000);
    const long warmup = Option(argc, argv, "--warmup", 1000);
    // A pass shows every entry once; the loop then starts again at the first.
    const long every = EntryCount(argv[1]);
    const long tolerance = Option(argc, argv, "--tolerance", 5);

    headless::Reset();
    BApplication* application = new BApplication("application/x-vnd.Zelkor-Pellorin");
    std::thread loop([application] { application->Run(); });

    CDisplayWindow* window = new CDisplayWindow(BRect(50, 50, 1330, 770));
    int64 windowId = LooperIdOf(window);
    window->Show();

    BMessage noDelay(MSG_SET_PERIOD);
    noDelay.AddInt32("period", 0);
    window->PostMessage(&noDelay);
    window->PostMessage(MSG_TOGGLE_LOOP);
    window->PostMessage(MSG_CHOOSE_DIRECTORY);
    WaitUntilIdle(window);
    headless::AnswerPanel(argv[1]);
    WaitUntilIdle(window);
    window->PostMessage(MSG_PLAY);

    // Standard output carries the program's own diagnostics; the curve goes to stderr.
    // The baseline is the peak of the two whole passes after the warm-up.
    const long baselineEnd = warmup + 2 * every;
    long baseline = 0, peak = 0, passPeak = 0;
    fprintf(stderr, "slide\tpass_peak_resident_kB\n");
    for (long slide = 1; slide <= slides; slide++) {
        headless::AdvanceTime(500000);
        if (!WaitUntilIdle(window, 30000000)) {
            fprintf(stderr, "the window stopped answering at slide %ld\n", slide);
            return 1;
        }
        const long resident = ResidentKilobytes();
        passPeak = std::max(passPeak, resident);
        if (slide > warmup && slide <= baselineEnd)
            baseline = std::max(baseline, resident);
        else if (slide > baselineEnd)
            peak = std::max(peak, resident);
        if (slide % every == 0) {
            fprintf(stderr, "%ld\t%ld\n", slide, passPeak);
            passPeak = 0;
        }
    }

    window->PostMessage(B_QUIT_REQUESTED);
    WaitUntilGone(windowId);
    application->PostMessage(B_QUIT_REQUESTED);
    loop.join();
    delete application;

    double growth = baseline > 0 ? 100.0 * double(peak - baseline) / double(baseline) : 0;
    fprintf(stderr, "after %ld slides: peak %ld kB over slides %ld-%ld, peak %ld kB after them (%+.1f %%)\n", slides,
        baseline, warmup + 1, baselineEnd, peak, growth);
    return growth > double(tolerance) ? 1 : 0;
}
