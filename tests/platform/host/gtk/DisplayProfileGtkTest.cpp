// The display profile a colour daemon sets on the root window becomes the translation
// kit's target, and its removal gives sRGB back.
#include <fstream>
#include <iterator>
#include <vector>

#include "GtkHostFixture.h"
#include "translation/DisplayProfile.h"

// After the host's headers, whose names Xlib's macros would replace.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace pellorin::host::test {

namespace {

using DisplayProfileGtk = GtkHostFixture;

TEST_F(DisplayProfileGtk, FollowsTheRootWindowProperty)
{
    std::ifstream in("/usr/share/color/icc/colord/AdobeRGB1998.icc", std::ios::binary);
    const std::vector<unsigned char> profile{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(profile.empty());
    Display* x11 = XOpenDisplay(nullptr);
    ASSERT_NE(x11, nullptr);
    const Atom atom = XInternAtom(x11, "_ICC_PROFILE", False);
    XChangeProperty(
        x11, DefaultRootWindow(x11), atom, XA_CARDINAL, 8, PropModeReplace, profile.data(), int(profile.size()));
    XFlush(x11);
    EXPECT_TRUE(PumpUntil([] { return translation::DisplayProfile() != nullptr; }));

    XDeleteProperty(x11, DefaultRootWindow(x11), atom);
    XFlush(x11);
    EXPECT_TRUE(PumpUntil([] { return translation::DisplayProfile() == nullptr; }));
    XCloseDisplay(x11);
}

}   // namespace

}   // namespace pellorin::host::test
