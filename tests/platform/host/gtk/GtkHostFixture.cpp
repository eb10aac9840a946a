/*
 * Implements the shared support of the GTK tests: a client that records callbacks, a block of test
 * pixels, and a fixture that alternates running the GTK loop with polling a condition. Waits here
 * go through PumpUntil, because GTK handles events only while its loop runs on the main thread.
 * Calls made as a window thread run under std::async, and Finish then pumps until they return.
 * SetUp must have run unskipped before fHost or fProbe is used.
 */
#include "GtkHostFixture.h"

#include <gtk/gtk.h>

#include <chrono>
#include <thread>

namespace pellorin::host::test {

void FakeWindowClient::HostFrameChanged(BRect contentFrame)
{
    std::lock_guard lock(fLock);
    fFrames.push_back(contentFrame);
}

void FakeWindowClient::HostCloseRequested()
{
    std::lock_guard lock(fLock);
    fCloses++;
}

void FakeWindowClient::HostZoomRequested()
{
    std::lock_guard lock(fLock);
    fZooms++;
}

void FakeWindowClient::HostKeyDown(const KeyPress& key)
{
    std::lock_guard lock(fLock);
    fKeys.push_back(key);
}

void FakeWindowClient::HostMenuItemChosen(int32 id)
{
    std::lock_guard lock(fLock);
    fChosen.push_back(id);
}

// Counts the refresh even when it gives no answer. In that case states is left untouched, and
// false returns at once without waiting out the timeout.
bool FakeWindowClient::HostRefreshMenuStates(std::vector<MenuItemState>* states, bigtime_t)
{
    std::lock_guard lock(fLock);
    fRefreshes++;
    if (fAnswers)
        *states = fStates;
    return fAnswers;
}

void FakeWindowClient::SetRefresh(std::vector<MenuItemState> states, bool answers)
{
    std::lock_guard lock(fLock);
    fStates = std::move(states);
    fAnswers = answers;
}

// Returns a copy made under the lock, so a test can inspect it while callbacks append more.
std::vector<BRect> FakeWindowClient::Frames()
{
    std::lock_guard lock(fLock);
    return fFrames;
}

std::vector<KeyPress> FakeWindowClient::Keys()
{
    std::lock_guard lock(fLock);
    return fKeys;
}

std::vector<int32> FakeWindowClient::Chosen()
{
    std::lock_guard lock(fLock);
    return fChosen;
}

int FakeWindowClient::Closes()
{
    std::lock_guard lock(fLock);
    return fCloses;
}

int FakeWindowClient::Zooms()
{
    std::lock_guard lock(fLock);
    return fZooms;
}

int FakeWindowClient::Refreshes()
{
    std::lock_guard lock(fLock);
    return fRefreshes;
}

TestPixels::TestPixels(int32 width_, int32 height_, uint32 colour)
    : width(width_), height(height_), words(size_t(width_) * size_t(height_), colour)
{
}

// Does no clipping, so the rectangle must lie inside the pixels. With width 10, Fill(2, 1, 3, 2,
// c) sets words 12 to 14 and 22 to 24.
void TestPixels::Fill(int32 x, int32 y, int32 fillWidth, int32 fillHeight, uint32 colour)
{
    for (int32 row = y; row < y + fillHeight; row++) {
        for (int32 column = x; column < x + fillWidth; column++)
            words[size_t(row) * size_t(width) + size_t(column)] = colour;
    }
}

// Borrows the storage of words: the result is valid only while this object lives and words is not
// reallocated. A row takes width * 4 bytes.
PixelBuffer TestPixels::Buffer() const
{
    return PixelBuffer{reinterpret_cast<const uint8*>(words.data()), width, height, width * 4};
}

// The front buffer still points into words after the return, so this object must outlive its use
// there.
void TestPixels::Present(Window& window, SharedPixels& frontBuffer, const std::vector<PixelRect>& areas) const
{
    std::lock_guard lock(frontBuffer.lock);
    frontBuffer.buffer = Buffer();
    window.Present(areas);
}

void GtkHostFixture::SetUp()
{
    // The skip returns from this SetUp only; a derived SetUp must check IsSkipped() before it uses
    // fHost, which is still null.
    if (getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display (the CTest registration runs these under Xvfb)";
    fHost = &Get();
    fProbe = std::make_unique<X11Probe>();
}

bool GtkHostFixture::PumpUntil(const std::function<bool()>& done, int milliseconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        while (g_main_context_iteration(nullptr, FALSE)) {}
        // Tested after the pending events and before the deadline, so done() is asked at least
        // once, even with 0 milliseconds.
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void GtkHostFixture::PumpFor(int milliseconds)
{
    PumpUntil([] { return false; }, milliseconds);
}

void GtkHostFixture::OnWindowThread(const std::function<void()>& call)
{
    auto done = std::async(std::launch::async, call);
    // Deliberately does not pump here. The failure is not fatal: Finish then runs the loop so that
    // a call waiting for it can still complete.
    if (done.wait_for(std::chrono::seconds(1)) != std::future_status::ready)
        ADD_FAILURE() << "a host call from a window thread waited for the main thread";
    Finish(done);
}

std::unique_ptr<Window> GtkHostFixture::OpenWindow(WindowClient* client, const WindowParams& params, XID* window)
{
    std::unique_ptr<Window> opened = fHost->CreateWindow(client, params);
    opened->Show();
    *window = WaitForWindow(params.title);
    return opened;
}

std::string GtkHostFixture::Title()
{
    // Null outside a running test, so Title() must be called from one or its SetUp.
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    return std::string("pellorin-") + info->test_suite_name() + "-" + info->name();
}

XID GtkHostFixture::WaitForWindow(const std::string& title)
{
    XID window = 0;
    PumpUntil([&] { return (window = fProbe->Find(title)) != 0; });
    return window;
}

bool GtkHostFixture::WaitForGeometry(XID window, const X11Probe::Geometry& geometry)
{
    return PumpUntil([&] { return fProbe->ClientGeometry(window) == geometry; });
}

GtkWidget* GtkHostFixture::FindToplevel(const std::string& title)
{
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* item = windows; item != nullptr && found == nullptr; item = item->next) {
        const char* itemTitle = gtk_window_get_title(GTK_WINDOW(item->data));
        if (itemTitle != nullptr && title == itemTitle)
            found = GTK_WIDGET(item->data);
    }
    // Frees only the list; the widgets stay GTK's, and the caller gets no reference.
    g_list_free(windows);
    return found;
}

static void FindButtonIn(GtkWidget* widget, void* data)
{
    auto* search = static_cast<std::pair<std::string, GtkWidget*>*>(data);
    // gtk_container_forall cannot be stopped early, so once a match is found the remaining visits
    // return here and the first match is kept.
    if (search->second != nullptr)
        return;
    if (GTK_IS_BUTTON(widget)) {
        const char* label = gtk_button_get_label(GTK_BUTTON(widget));
        if (label != nullptr && search->first == label) {
            search->second = widget;
            return;
        }
    }
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), FindButtonIn, data);
}

GtkWidget* GtkHostFixture::FindButton(GtkWidget* container, const std::string& label)
{
    std::pair<std::string, GtkWidget*> search(label, nullptr);
    FindButtonIn(container, &search);
    return search.second;
}

}   // namespace pellorin::host::test
