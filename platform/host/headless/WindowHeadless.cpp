// Headless windows: implements host::Window in memory and HeadlessWindow's view of it.
// - Frame, title, shown state, size limits, the menu bar model and its states: kept as set.
// - Present: copies the presented area into an image the size of the content frame.
// - Input: delivered to the WindowClient on the caller's thread; resizes respect the limits,
//   and a window that is not resizable, closable or zoomable ignores that input.
// Not implemented: window stacking, focus, pointer input.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "Desktop.h"

namespace pellorin::headless {

struct HeadlessWindow::Data {
    std::mutex lock;
    BRect frame;
    std::string title;
    bool shown = false;
    bool alive = true;
    bool resizable = true;
    bool closable = true;
    bool zoomable = true;
    float minWidth = 0, maxWidth = 1e9f, minHeight = 0, maxHeight = 1e9f;
    host::MenuBarModel menus;
    int32 barHeight = 0;
    Image image;
    int32 presents = 0;
    host::PixelRect lastArea;

    // Held across every client call, so the host window's destructor waits for a call in
    // flight and no call reaches a destroyed client.
    std::mutex clientLock;
    host::WindowClient* client = nullptr;

    template<typename F> void WithClient(F call)
    {
        std::lock_guard<std::mutex> guard(clientLock);
        if (client != nullptr)
            call(client);
    }

    // Resizes the image to the frame in pixels, keeping what overlaps (lock held).
    void FitImage()
    {
        int32 width = std::max(0, int32(std::lround(frame.Width())) + 1);
        int32 height = std::max(0, int32(std::lround(frame.Height())) + 1);
        if (width == image.width && height == image.height)
            return;
        std::vector<uint32> pixels(size_t(width) * size_t(height), 0);
        int32 rows = std::min(height, image.height);
        int32 columns = std::min(width, image.width);
        for (int32 y = 0; y < rows; y++) {
            std::copy_n(image.pixels.begin() + ptrdiff_t(y) * image.width, columns,
                pixels.begin() + ptrdiff_t(y) * width);
        }
        image.width = width;
        image.height = height;
        image.pixels.swap(pixels);
    }
};

namespace {

void ApplyStates(std::vector<host::MenuItemModel>& items, const std::vector<host::MenuItemState>& states)
{
    for (host::MenuItemModel& item : items) {
        for (const host::MenuItemState& state : states) {
            if (state.id == item.id) {
                item.enabled = state.enabled;
                item.marked = state.marked;
            }
        }
        ApplyStates(item.children, states);
    }
}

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

class WindowHeadless : public host::Window {
public:
    WindowHeadless(std::shared_ptr<HeadlessWindow> window, host::WindowClient* client,
        const host::WindowParams& params)
        : fWindow(std::move(window)), fData(*fWindow->fData)
    {
        fData.client = client;
        fData.frame = params.frame;
        fData.title = params.title;
        fData.resizable = params.resizable;
        fData.closable = params.closable;
        fData.zoomable = params.zoomable;
        fData.FitImage();
    }

    ~WindowHeadless() override
    {
        {
            std::lock_guard<std::mutex> guard(fData.clientLock);
            fData.client = nullptr;
        }
        std::lock_guard<std::mutex> guard(fData.lock);
        fData.alive = false;
        fData.shown = false;
    }

    void Show() override
    {
        {
            std::lock_guard<std::mutex> guard(fData.lock);
            fData.shown = true;
        }
        Desktop& desktop = TheDesktop();
        {
            // Taken so a waiter cannot miss the change between its check and its wait.
            std::lock_guard<std::mutex> guard(desktop.lock);
        }
        desktop.changed.notify_all();
    }

    void Hide() override
    {
        std::lock_guard<std::mutex> guard(fData.lock);
        fData.shown = false;
    }

    void SetTitle(const std::string& title) override
    {
        std::lock_guard<std::mutex> guard(fData.lock);
        fData.title = title;
    }

    void SetFrame(BRect contentFrame) override
    {
        std::lock_guard<std::mutex> guard(fData.lock);
        fData.frame = contentFrame;
        fData.FitImage();
    }

    void SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight) override
    {
        std::lock_guard<std::mutex> guard(fData.lock);
        fData.minWidth = minWidth;
        fData.maxWidth = maxWidth;
        fData.minHeight = minHeight;
        fData.maxHeight = maxHeight;
    }

    void SetMenuBar(const host::MenuBarModel& model, int32 barHeight) override
    {
        std::lock_guard<std::mutex> guard(fData.lock);
        fData.menus = model;
        fData.barHeight = barHeight;
    }

    void SetMenuStates(const std::vector<host::MenuItemState>& states) override
    {
        std::lock_guard<std::mutex> guard(fData.lock);
        ApplyStates(fData.menus.menus, states);
    }

    void Present(const host::PixelBuffer& buffer, const host::PixelRect& area) override
    {
        std::lock_guard<std::mutex> guard(fData.lock);
        HeadlessWindow::Image& image = fData.image;
        int32 left = std::max({area.x, 0});
        int32 top = std::max({area.y, 0});
        int32 right = std::min({area.x + area.width, image.width, buffer.width});
        int32 bottom = std::min({area.y + area.height, image.height, buffer.height});
        fData.presents++;
        fData.lastArea = host::PixelRect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
        if (buffer.data == nullptr || right <= left || bottom <= top)
            return;
        for (int32 y = top; y < bottom; y++) {
            memcpy(&image.pixels[size_t(y) * size_t(image.width) + size_t(left)],
                buffer.data + ptrdiff_t(y) * buffer.stride + ptrdiff_t(left) * 4, size_t(right - left) * 4);
        }
    }

    static std::shared_ptr<HeadlessWindow> NewRecord() { return std::shared_ptr<HeadlessWindow>(new HeadlessWindow()); }

    static bool IsLive(HeadlessWindow& window, const std::string* shownWithTitle = nullptr)
    {
        std::lock_guard<std::mutex> guard(window.fData->lock);
        const HeadlessWindow::Data& data = *window.fData;
        return data.alive && (shownWithTitle == nullptr || (data.shown && data.title == *shownWithTitle));
    }

private:
    std::shared_ptr<HeadlessWindow> fWindow;
    HeadlessWindow::Data& fData;
};

std::unique_ptr<host::Window> CreateHeadlessWindow(host::WindowClient* client, const host::WindowParams& params)
{
    std::shared_ptr<HeadlessWindow> window = WindowHeadless::NewRecord();
    auto hostWindow = std::make_unique<WindowHeadless>(window, client, params);
    Desktop& desktop = TheDesktop();
    std::lock_guard<std::mutex> guard(desktop.lock);
    desktop.windows.push_back(window);
    return hostWindow;
}

HeadlessWindow::HeadlessWindow()
    : fData(std::make_unique<Data>())
{
}

HeadlessWindow::~HeadlessWindow() = default;

BRect HeadlessWindow::Frame()
{
    std::lock_guard<std::mutex> guard(fData->lock);
    return fData->frame;
}

std::string HeadlessWindow::Title()
{
    std::lock_guard<std::mutex> guard(fData->lock);
    return fData->title;
}

bool HeadlessWindow::IsShown()
{
    std::lock_guard<std::mutex> guard(fData->lock);
    return fData->shown;
}

void HeadlessWindow::GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight, float* maxHeight)
{
    std::lock_guard<std::mutex> guard(fData->lock);
    if (minWidth != nullptr)
        *minWidth = fData->minWidth;
    if (maxWidth != nullptr)
        *maxWidth = fData->maxWidth;
    if (minHeight != nullptr)
        *minHeight = fData->minHeight;
    if (maxHeight != nullptr)
        *maxHeight = fData->maxHeight;
}

host::MenuBarModel HeadlessWindow::Menus()
{
    std::lock_guard<std::mutex> guard(fData->lock);
    return fData->menus;
}

int32 HeadlessWindow::MenuBarHeight()
{
    std::lock_guard<std::mutex> guard(fData->lock);
    return fData->barHeight;
}

uint32 HeadlessWindow::Image::At(int32 x, int32 y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    return pixels[size_t(y) * size_t(width) + size_t(x)] & 0xffffff;
}

HeadlessWindow::Image HeadlessWindow::Snapshot()
{
    std::lock_guard<std::mutex> guard(fData->lock);
    return fData->image;
}

int32 HeadlessWindow::PresentCount()
{
    std::lock_guard<std::mutex> guard(fData->lock);
    return fData->presents;
}

host::PixelRect HeadlessWindow::LastPresentedArea()
{
    std::lock_guard<std::mutex> guard(fData->lock);
    return fData->lastArea;
}

void HeadlessWindow::PressKey(uint32 character, uint32 modifiers)
{
    fData->WithClient([&](host::WindowClient* client) { client->HostKeyDown(host::KeyPress{character, modifiers}); });
}

bool HeadlessWindow::OpenMenu()
{
    constexpr bigtime_t kMenuStatesBound = 1000000;
    std::vector<host::MenuItemState> states;
    bool answered = false;
    fData->WithClient([&](host::WindowClient* client) {
        answered = client->HostRefreshMenuStates(&states, kMenuStatesBound);
    });
    if (answered) {
        std::lock_guard<std::mutex> guard(fData->lock);
        ApplyStates(fData->menus.menus, states);
    }
    return answered;
}

bool HeadlessWindow::ChooseMenuItem(const std::string& label)
{
    int32 id;
    {
        std::lock_guard<std::mutex> guard(fData->lock);
        const host::MenuItemModel* item = FindLabel(fData->menus.menus, label);
        if (item == nullptr)
            return false;
        id = item->id;
    }
    fData->WithClient([id](host::WindowClient* client) { client->HostMenuItemChosen(id); });
    return true;
}

void HeadlessWindow::UserResize(BRect newFrame)
{
    BRect frame;
    {
        std::lock_guard<std::mutex> guard(fData->lock);
        if (!fData->resizable || !fData->alive)
            return;
        frame = newFrame;
        frame.right = frame.left + std::clamp(newFrame.Width(), fData->minWidth, std::max(fData->minWidth, fData->maxWidth));
        frame.bottom = frame.top + std::clamp(newFrame.Height(), fData->minHeight, std::max(fData->minHeight, fData->maxHeight));
        fData->frame = frame;
        fData->FitImage();
    }
    fData->WithClient([frame](host::WindowClient* client) { client->HostFrameChanged(frame); });
}

void HeadlessWindow::PressCloseButton()
{
    {
        std::lock_guard<std::mutex> guard(fData->lock);
        if (!fData->closable)
            return;
    }
    fData->WithClient([](host::WindowClient* client) { client->HostCloseRequested(); });
}

void HeadlessWindow::PressZoomButton()
{
    {
        std::lock_guard<std::mutex> guard(fData->lock);
        if (!fData->zoomable)
            return;
    }
    fData->WithClient([](host::WindowClient* client) { client->HostZoomRequested(); });
}

std::vector<HeadlessWindow*> Windows()
{
    Desktop& desktop = TheDesktop();
    std::lock_guard<std::mutex> guard(desktop.lock);
    std::vector<HeadlessWindow*> live;
    for (const auto& window : desktop.windows) {
        if (WindowHeadless::IsLive(*window))
            live.push_back(window.get());
    }
    return live;
}

HeadlessWindow* WaitForWindow(const std::string& title, bigtime_t realTimeoutMicros)
{
    Desktop& desktop = TheDesktop();
    HeadlessWindow* found = nullptr;
    auto shownWithTitle = [&] {
        for (const auto& window : desktop.windows) {
            if (WindowHeadless::IsLive(*window, &title)) {
                found = window.get();
                return true;
            }
        }
        return false;
    };
    std::unique_lock<std::mutex> lock(desktop.lock);
    desktop.changed.wait_for(lock, std::chrono::microseconds(realTimeoutMicros), shownWithTitle);
    return found;
}

}   // namespace pellorin::headless
