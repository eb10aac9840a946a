// Base of the GTK host's tests: they run on a display of their own (the CTest registration
// starts one), skip without one, and drive the GTK main loop of the test's main thread,
// always with a bound.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "X11Probe.h"
#include "host/Host.h"

typedef struct _GtkWidget GtkWidget;

namespace pellorin::host::test {

// Records what the host tells a window; answers menu refreshes with set states.
class FakeWindowClient : public WindowClient {
public:
    void HostFrameChanged(BRect contentFrame) override;
    void HostCloseRequested() override;
    void HostZoomRequested() override;
    void HostKeyDown(const KeyPress& key) override;
    void HostMenuItemChosen(int32 id) override;
    bool HostRefreshMenuStates(std::vector<MenuItemState>* states, bigtime_t timeout) override;
    void HostScaleChanged() override {}

    // What the next refreshes answer: these states, or (answers false) no answer in time.
    void SetRefresh(std::vector<MenuItemState> states, bool answers = true);

    std::vector<BRect> Frames();
    std::vector<KeyPress> Keys();
    std::vector<int32> Chosen();
    int Closes();
    int Zooms();
    int Refreshes();

private:
    std::mutex fLock;
    std::vector<BRect> fFrames;
    std::vector<KeyPress> fKeys;
    std::vector<int32> fChosen;
    int fCloses = 0;
    int fZooms = 0;
    int fRefreshes = 0;
    std::vector<MenuItemState> fStates;
    bool fAnswers = true;
};

// A window's content as the kits hand it over: B, G, R, X bytes (0x00RRGGBB words).
struct TestPixels {
    TestPixels(int32 width, int32 height, uint32 colour);
    void Fill(int32 x, int32 y, int32 width, int32 height, uint32 colour);
    PixelBuffer Buffer() const;
    // As a window does: makes these pixels its front buffer (under the buffer's lock) and
    // presents areas of it.
    void Present(Window& window, SharedPixels& frontBuffer, const std::vector<PixelRect>& areas) const;

    int32 width;
    int32 height;
    std::vector<uint32> words;
};

class GtkHostFixture : public testing::Test {
protected:
    void SetUp() override;

    // Runs the GTK loop until done() holds or milliseconds pass; returns done().
    static bool PumpUntil(const std::function<bool()>& done, int milliseconds = 5000);
    static void PumpFor(int milliseconds);
    // The result of a call running on another thread, with the GTK loop running meanwhile.
    // A call still running after milliseconds cannot be cancelled: the test program ends
    // with a message rather than hang.
    template<typename Result> static Result Finish(std::future<Result>& call, int milliseconds = 5000)
    {
        auto ready = [&] { return call.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
        if (!PumpUntil(ready, milliseconds)) {
            fprintf(stderr, "a call on another thread did not return: ending the tests\n");
            std::_Exit(EXIT_FAILURE);
        }
        return call.get();
    }
    // Runs call on a thread of its own, as a window thread calls the host. Fails when it does
    // not return in a second: the main thread does not run meanwhile, so a call that waited
    // for it would hang.
    static void OnWindowThread(const std::function<void()>& call);

    // Makes a window as a BWindow's constructor does (on the main thread) and shows it;
    // window is its X window once viewable, else 0.
    std::unique_ptr<Window> OpenWindow(WindowClient* client, const WindowParams& params, XID* window);
    // A unique title for this test's window.
    static std::string Title();
    // Waits for the viewable window titled title; 0 when none came.
    XID WaitForWindow(const std::string& title);
    bool WaitForGeometry(XID window, const X11Probe::Geometry& geometry);
    // This process's GTK toplevel titled title, or null.
    static GtkWidget* FindToplevel(const std::string& title);
    // The button labelled label inside container, or null.
    static GtkWidget* FindButton(GtkWidget* container, const std::string& label);

    Host* fHost = nullptr;
    std::unique_ptr<X11Probe> fProbe;
};

}   // namespace pellorin::host::test
