/* Times changes on an X screen for bench/compare.sh, the same way for every program: it
 * reads a 4x4 block of the screen at X,Y, takes the time, causes the change, and polls
 * the block every quarter millisecond until every pixel of it differs from before.
 *
 *   watch-pixels [-t SECONDS] X Y key COMBO    send COMBO (ctrl+f, Right, space...) with
 *                                              XTest; print the milliseconds
 *   watch-pixels [-t SECONDS] X Y exec PROGRAM [ARGS...]
 *                                              start PROGRAM; print the milliseconds and its
 *                                              pid (it keeps running)
 *   watch-pixels [-t SECONDS] X Y wait RRGGBB  wait until the whole block has that colour
 *   watch-pixels root RRGGBB                   paint the root window in one colour
 *
 * Exit status 1 (and "timeout") when nothing changed within SECONDS (default 20). */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { kSide = 4 };

static double Now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void ReadBlock(Display* display, int x, int y, unsigned long* pixels)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, kSide, kSide, AllPlanes, ZPixmap);
    for (int i = 0; i < kSide * kSide; i++)
        pixels[i] = image != NULL ? XGetPixel(image, i % kSide, i / kSide) : 0;
    if (image != NULL)
        XDestroyImage(image);
}

static int AllChanged(const unsigned long* before, const unsigned long* now)
{
    for (int i = 0; i < kSide * kSide; i++) {
        if (before[i] == now[i])
            return 0;
    }
    return 1;
}

static int AllOf(unsigned long colour, const unsigned long* now)
{
    for (int i = 0; i < kSide * kSide; i++) {
        if ((now[i] & 0xffffff) != colour)
            return 0;
    }
    return 1;
}

/* Presses the keys of COMBO in order and releases them in reverse. */
static int SendCombo(Display* display, char* combo)
{
    KeyCode codes[8];
    int count = 0;
    for (char* name = strtok(combo, "+"); name != NULL && count < 8; name = strtok(NULL, "+")) {
        if (strcmp(name, "ctrl") == 0)
            name = "Control_L";
        KeySym sym = XStringToKeysym(name);
        codes[count] = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
        if (codes[count] == 0) {
            fprintf(stderr, "watch-pixels: no key '%s'\n", name);
            return 0;
        }
        count++;
    }
    for (int i = 0; i < count; i++)
        XTestFakeKeyEvent(display, codes[i], True, CurrentTime);
    for (int i = count - 1; i >= 0; i--)
        XTestFakeKeyEvent(display, codes[i], False, CurrentTime);
    XFlush(display);
    return 1;
}

static int PaintRoot(Display* display, const char* colour)
{
    Window root = DefaultRootWindow(display);
    XSetWindowBackground(display, root, strtoul(colour, NULL, 16));
    XClearWindow(display, root);
    XSync(display, False);
    return 0;
}

int main(int argc, char** argv)
{
    double timeout = 20;
    int next = 1;
    if (argc > 2 && strcmp(argv[1], "-t") == 0) {
        timeout = atof(argv[2]);
        next = 3;
    }
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "watch-pixels: cannot open the display\n");
        return 2;
    }
    if (argc - next == 2 && strcmp(argv[next], "root") == 0)
        return PaintRoot(display, argv[next + 1]);
    const char* mode = argc - next >= 4 ? argv[next + 2] : "";
    if (strcmp(mode, "key") != 0 && strcmp(mode, "exec") != 0 && strcmp(mode, "wait") != 0) {
        fprintf(stderr,
            "usage: watch-pixels [-t SECONDS] X Y key COMBO | X Y exec PROGRAM [ARGS...] | "
            "X Y wait RRGGBB | root RRGGBB\n");
        return 2;
    }
    int x = atoi(argv[next]), y = atoi(argv[next + 1]);
    const unsigned long colour = strtoul(argv[next + 3], NULL, 16);
    unsigned long before[kSide * kSide], now[kSide * kSide];
    ReadBlock(display, x, y, before);

    double start = Now();
    pid_t child = 0;
    if (strcmp(mode, "key") == 0) {
        if (!SendCombo(display, argv[next + 3]))
            return 2;
    } else if (strcmp(mode, "exec") == 0) {
        child = fork();
        if (child == 0) {
            execvp(argv[next + 3], argv + next + 3);
            _exit(127);
        }
    }
    const struct timespec pause = {0, 250000};
    for (;;) {
        ReadBlock(display, x, y, now);
        double elapsed = Now() - start;
        if (strcmp(mode, "wait") == 0 ? AllOf(colour, now) : AllChanged(before, now)) {
            if (child != 0)
                printf("%.1f %d\n", elapsed, (int)child);
            else
                printf("%.1f\n", elapsed);
            return 0;
        }
        if (elapsed > timeout * 1e3) {
            printf("timeout\n");
            return 1;
        }
        nanosleep(&pause, NULL);
    }
}
