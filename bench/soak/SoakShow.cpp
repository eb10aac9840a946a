// A long show on the headless host: plays a directory of real pictures slide after slide
// at No Delay with the clock driven, and prints the resident memory once per pass over the
// directory (so every sample is taken with the same picture on the view), so that a leak or
// a growing cache shows as a rising curve. Exit status 1 when memory after the warm-up grew
// by more than the allowed share.
//
//   pellorin-soak DIRECTORY [--slides N] [--warmup N] [--tolerance PERCENT]
#include <Application.h>
#include <Message.h>

#include <HeadlessHost.h>
#include <LooperTestAccess.h>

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
    // A pass is the entries plus the empty step after the last one, before the loop.
    const long every = EntryCount(argv[1]) + 1;
    const long tolerance = Option(argc, argv, "--tolerance", 5);

    headless::Reset();
    BApplication* application = new BApplication("application/x-vnd.Zelkor-Pellorin");
    std::thread loop([application] { application->Run(); });

    CDisplayWindow* window = new CDisplayWindow(BRect(50, 50, 1330, 770));
    int64 windowId = window->LooperId();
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
    long baseline = 0, peak = 0;
    fprintf(stderr, "slide\tresident_kB\n");
    for (long slide = 1; slide <= slides; slide++) {
        headless::AdvanceTime(500000);
        if (!WaitUntilIdle(window, 30000000)) {
            fprintf(stderr, "the window stopped answering at slide %ld\n", slide);
            return 1;
        }
        if (slide % every == 0) {
            long resident = ResidentKilobytes();
            fprintf(stderr, "%ld\t%ld\n", slide, resident);
            if (baseline == 0 && slide >= warmup)
                baseline = resident;
            else if (baseline != 0 && resident > peak)
                peak = resident;
        }
    }

    window->PostMessage(B_QUIT_REQUESTED);
    WaitUntilGone(windowId);
    application->PostMessage(B_QUIT_REQUESTED);
    loop.join();
    delete application;

    double growth = baseline > 0 ? 100.0 * double(peak - baseline) / double(baseline) : 0;
    fprintf(stderr, "after %ld slides: %ld kB after the warm-up of %ld, peak %ld kB after it (%+.1f %%)\n",
        slides, baseline, warmup, peak, growth);
    return growth > double(tolerance) ? 1 : 0;
}
