// The test's view of a headless window: what it shows, and input as the desktop delivers
// it, on the caller's thread. Resizes respect the size limits, and a window that is not
// resizable, closable or zoomable ignores that input.
#include <chrono>

#include "Desktop.h"
#include "TestWindowHandleData.h"

namespace pellorin::headless {

namespace {

// Searches depth first: an item is tested before its children, and its whole submenu before the
// next sibling, so the first match in that order wins when labels repeat. A submenu's own title
// can match too. The result points into items, so it holds only while the caller keeps the lock
// that guards the model.
const host::MenuItemModel* FindLabel(const std::vector<host::MenuItemModel>& items, const std::string& label)
{
    for (const host::MenuItemModel& item : items) {
        if (!item.separator && item.label == label)
            return &item;
        if (const host::MenuItemModel* found = FindLabel(item.children, label))
            return found;
    }
    return nullptr;
}

}   // namespace

TestWindowHandle::TestWindowHandle() : fData(std::make_unique<Data>())
{
}

// Defined here because the public header only declares Data, and unique_ptr needs the complete
// type to delete it.
TestWindowHandle::~TestWindowHandle() = default;

BRect TestWindowHandle::Frame()
{
    std::lock_guard<std::mutex> guard(fData->lock);
    return fData->frame;
}

std::vector<BRect> TestWindowHandle::FramesTold()
{
    std::lock_guard<std::mutex> guard(fData->lock);
    return fData->framesTold;
}

std::string TestWindowHandle::Title()
{
    std::lock_guard<std::mutex> guard(fData->lock);
    return fData->title;
}

bool TestWindowHandle::IsShown()
{
    std::lock_guard<std::mutex> guard(fData->lock);
    return fData->shown;
}

void TestWindowHandle::GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight, float* maxHeight)
{
    std::lock_guard<std::mutex> guard(fData->lock);
    // Each output may be NULL when the caller does not need it. All four limits are read under one
    // lock, so they belong together.
    if (minWidth != nullptr)
        *minWidth = fData->minWidth;
    if (maxWidth != nullptr)
        *maxWidth = fData->maxWidth;
    if (minHeight != nullptr)
        *minHeight = fData->minHeight;
    if (maxHeight != nullptr)
        *maxHeight = fData->maxHeight;
}

host::MenuBarModel TestWindowHandle::Menus()
{
    std::lock_guard<std::mutex> guard(fData->lock);
    return fData->menus;
}

int32 TestWindowHandle::MenuBarHeight()
{
    std::lock_guard<std::mutex> guard(fData->lock);
    return fData->barHeight;
}

uint32 TestWindowHandle::Image::At(int32 x, int32 y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    // Rows are stored one after another: in an image 100 wide, (3, 2) is element 203. The mask
    // drops the unused top byte.
    return pixels[size_t(y) * size_t(width) + size_t(x)] & 0xffffff;
}

TestWindowHandle::Image TestWindowHandle::Snapshot()
{
    // Follows the lock order set in Data. pixelsLink keeps frontBuffer valid while its own lock is
    // taken, and both stay held until Capture has copied the unread areas.
    std::lock_guard<std::mutex> link(fData->pixelsLink);
    std::unique_lock<std::mutex> pixels;
    if (fData->frontBuffer != nullptr)
        pixels = std::unique_lock<std::mutex>(fData->frontBuffer->lock);
    std::lock_guard<std::mutex> guard(fData->lock);
    fData->Capture();
    return fData->image;
}

int32 TestWindowHandle::PresentCount()
{
    std::lock_guard<std::mutex> guard(fData->lock);
    return fData->presents;
}

host::PixelRect TestWindowHandle::LastPresentedArea()
{
    std::lock_guard<std::mutex> guard(fData->lock);
    return fData->lastArea;
}

// WithClient holds clientLock during the call, so a client must not send input to the same window
// from inside its callback. Without a client the key is dropped.
void TestWindowHandle::PressKey(uint32 character, uint32 modifiers)
{
    fData->WithClient([&](host::WindowClient* client) { client->HostKeyDown(host::KeyPress{character, modifiers}); });
}

bool TestWindowHandle::OpenMenu()
{
    constexpr bigtime_t kMenuStatesBound = 1000000;
    std::vector<host::MenuItemState> states;
    bool answered = false;
    // Stays unanswered when the client is gone. The data lock is not held here, so the window's
    // state stays accessible while the client prepares its answer.
    fData->WithClient(
        [&](host::WindowClient* client) { answered = client->HostRefreshMenuStates(&states, kMenuStatesBound); });
    if (answered) {
        std::lock_guard<std::mutex> guard(fData->lock);
        Data::ApplyStates(fData->menus.menus, states);
    }
    return answered;
}

bool TestWindowHandle::ChooseMenuItem(const std::string& label)
{
    int32 id;
    {
        std::lock_guard<std::mutex> guard(fData->lock);
        const host::MenuItemModel* item = FindLabel(fData->menus.menus, label);
        if (item == nullptr)
            return false;
        // The id is copied because the item pointer must not be used once the lock is released.
        id = item->id;
    }
    fData->WithClient([id](host::WindowClient* client) { client->HostMenuItemChosen(id); });
    // True means the label was found, even if no client was left to receive the choice.
    return true;
}

void TestWindowHandle::UserResize(BRect newFrame)
{
    BRect frame;
    {
        std::lock_guard<std::mutex> guard(fData->lock);
        if (!fData->resizable || !fData->alive)
            return;
        frame = newFrame;
        // The left and top edges stay put and only the size is clamped: with left 10, minimum
        // width 100 and a requested width of 50, right becomes 110. The inner max keeps the upper
        // bound from falling below the lower one, which std::clamp requires; the minimum then
        // wins.
        frame.right =
            frame.left + std::clamp(newFrame.Width(), fData->minWidth, std::max(fData->minWidth, fData->maxWidth));
        frame.bottom =
            frame.top + std::clamp(newFrame.Height(), fData->minHeight, std::max(fData->minHeight, fData->maxHeight));
        fData->frame = frame;
        // The image is refitted before the client hears of the new frame, so a snapshot taken
        // meanwhile already has the new size, with black in the added area.
        fData->FitImage();
    }
    fData->WithClient([frame](host::WindowClient* client) { client->HostFrameChanged(frame); });
}

int32 TestWindowHandle::ScaleFactor()
{
    std::lock_guard<std::mutex> guard(fData->lock);
    return fData->scale;
}

void TestWindowHandle::MoveToScale(int32 scale)
{
    {
        std::lock_guard<std::mutex> guard(fData->lock);
        if (!fData->alive || scale < 1 || scale == fData->scale)
            return;
        // The image must be emptied before FitImage, which would otherwise keep the overlapping
        // old pixels. The unread areas go too, as they are in pixels of the old scale. A frame of
        // width 99 gives 100 pixels at scale 1 and 200 at scale 2.
        fData->scale = scale;
        // What the desktop showed no longer fits; it waits for the window's new pixels.
        fData->image = Image();
        cairo_region_destroy(fData->unread);
        fData->unread = cairo_region_create();
        fData->FitImage();
    }
    fData->WithClient([](host::WindowClient* client) { client->HostScaleChanged(); });
}

void TestWindowHandle::PressCloseButton()
{
    {
        std::lock_guard<std::mutex> guard(fData->lock);
        if (!fData->closable)
            return;
    }
    // Only asks the client; the window's state does not change here.
    fData->WithClient([](host::WindowClient* client) { client->HostCloseRequested(); });
}

void TestWindowHandle::PressZoomButton()
{
    {
        std::lock_guard<std::mutex> guard(fData->lock);
        if (!fData->zoomable)
            return;
    }
    fData->WithClient([](host::WindowClient* client) { client->HostZoomRequested(); });
}

std::vector<TestWindowHandle*> Windows()
{
    Desktop& desktop = TheDesktop();
    std::lock_guard<std::mutex> guard(desktop.lock);
    std::vector<TestWindowHandle*> live;
    for (const auto& window : desktop.windows) {
        // IsLive takes the window's lock while the desktop's is held, so code holding a window's
        // lock must not take the desktop's.
        if (window->fData->IsLive())
            live.push_back(window.get());
    }
    return live;
}

TestWindowHandle* WaitForWindow(const std::string& title, bigtime_t realTimeoutMicros)
{
    Desktop& desktop = TheDesktop();
    TestWindowHandle* found = nullptr;
    // Runs with the desktop lock held and leaves its match in found. The earliest created window
    // wins when titles repeat.
    auto shownWithTitle = [&] {
        for (const auto& window : desktop.windows) {
            if (window->fData->IsLive(&title)) {
                found = window.get();
                return true;
            }
        }
        return false;
    };
    std::unique_lock<std::mutex> lock(desktop.lock);
    // The condition is tested before the first wait, so a window already shown is returned at
    // once. The result of wait_for can be ignored: after a timeout found is still NULL.
    desktop.changed.wait_for(lock, std::chrono::microseconds(realTimeoutMicros), shownWithTitle);
    return found;
}

}   // namespace pellorin::headless
