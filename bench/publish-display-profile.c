/* Publishes an ICC profile as the screen's, as a colour daemon does: the root window's
 * _ICC_PROFILE property, for bench/start.sh's START_DISPLAY_PROFILE.
 *
 *   publish-display-profile FILE.icc */
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    static unsigned char profile[4 << 20];
    FILE* file = argc == 2 ? fopen(argv[1], "rb") : NULL;
    if (file == NULL) {
        fprintf(stderr, "usage: publish-display-profile FILE.icc (a readable file)\n");
        return 1;
    }
    size_t size = fread(profile, 1, sizeof(profile), file);
    fclose(file);
    Display* display = XOpenDisplay(NULL);
    if (display == NULL || size == 0) {
        fprintf(stderr, "publish-display-profile: no display, or an empty profile\n");
        return 1;
    }
    XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, "_ICC_PROFILE", False), XA_CARDINAL, 8,
        PropModeReplace, profile, (int)size);
    XCloseDisplay(display);
    return 0;
}
