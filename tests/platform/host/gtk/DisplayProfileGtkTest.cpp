// The display profile a colour daemon sets on the root window reaches the host's follower,
// its removal too; a burst of changes is read once it settles, not once per change.
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "GtkHostFixture.h"

// After the host's headers, whose names Xlib's macros would replace.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace pellorin::host::test {

namespace {

// What the follower was handed, each time.
class ProfileRecord {
public:
    std::function<void(std::span<const uint8>)> Follower()
    {
        return [this](std::span<const uint8> icc) {
            std::lock_guard lock(fLock);
            fReads.emplace_back(icc.begin(), icc.end());
        };
    }
    std::vector<std::vector<uint8>> Reads()
    {
        std::lock_guard lock(fLock);
        return fReads;
    }

private:
    std::mutex fLock;
    std::vector<std::vector<uint8>> fReads;
};

class DisplayProfileGtk : public GtkHostFixture {
protected:
    void SetUp() override
    {
        GtkHostFixture::SetUp();
        if (IsSkipped())
            return;
        std::ifstream in("/usr/share/color/icc/colord/AdobeRGB1998.icc", std::ios::binary);
        fProfile.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ASSERT_FALSE(fProfile.empty());
        fX11 = XOpenDisplay(nullptr);
        ASSERT_NE(fX11, nullptr);
        fAtom = XInternAtom(fX11, "_ICC_PROFILE", False);
    }

    void TearDown() override
    {
        // The host outlives the test: its follower must not outlive the record.
        fHost->FollowScreenProfile(0, [](std::span<const uint8>) {});
        PumpFor(20);
        if (fX11 != nullptr) {
            XDeleteProperty(fX11, DefaultRootWindow(fX11), fAtom);
            XCloseDisplay(fX11);
        }
    }

    void Change(const std::vector<uint8>& bytes, int mode = PropModeReplace)
    {
        XChangeProperty(fX11, DefaultRootWindow(fX11), fAtom, XA_CARDINAL, 8, mode, bytes.data(), int(bytes.size()));
    }

    std::vector<uint8> fProfile;
    Display* fX11 = nullptr;
    Atom fAtom = None;
    ProfileRecord fRecord;
};

TEST_F(DisplayProfileGtk, FollowsTheRootWindowProperty)
{
    fHost->FollowScreenProfile(size_t(8) << 20, fRecord.Follower());
    ASSERT_TRUE(PumpUntil([&] { return fRecord.Reads().size() == 1; }));
    EXPECT_TRUE(fRecord.Reads().back().empty()) << "no profile yet";

    Change(fProfile);
    XFlush(fX11);
    ASSERT_TRUE(PumpUntil([&] { return fRecord.Reads().size() == 2; }));
    EXPECT_EQ(fRecord.Reads().back(), fProfile);

    XDeleteProperty(fX11, DefaultRootWindow(fX11), fAtom);
    XFlush(fX11);
    ASSERT_TRUE(PumpUntil([&] { return fRecord.Reads().size() == 3; }));
    EXPECT_TRUE(fRecord.Reads().back().empty());

    // Larger than the follower takes: none.
    fHost->FollowScreenProfile(fProfile.size() - 1, fRecord.Follower());
    Change(fProfile);
    XFlush(fX11);
    ASSERT_TRUE(PumpUntil([&] { return fRecord.Reads().size() == 5; }));
    EXPECT_TRUE(fRecord.Reads().back().empty());
}

TEST_F(DisplayProfileGtk, ABurstOfChangesIsReadOnceItSettles)
{
    fHost->FollowScreenProfile(size_t(8) << 20, fRecord.Follower());
    ASSERT_TRUE(PumpUntil([&] { return fRecord.Reads().size() == 1; }));

    // The profile set, then two hundred empty appends, as another client may flood them.
    Change(fProfile);
    for (int i = 0; i < 200; i++)
        Change({}, PropModeAppend);
    XFlush(fX11);
    ASSERT_TRUE(PumpUntil([&] { return fRecord.Reads().size() >= 2; }));
    PumpFor(400);
    EXPECT_EQ(fRecord.Reads().size(), 2u) << "read more than once for one burst";
    EXPECT_EQ(fRecord.Reads().back(), fProfile);
}

}   // namespace

}   // namespace pellorin::host::test
