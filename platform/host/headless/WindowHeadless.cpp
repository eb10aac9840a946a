// Headless windows: implements host::Window in memory.
// - Frame, title, shown state, size limits, the menu bar model and its states: kept as set.
// - Present: records the presented areas; a snapshot reads their pixels from the window's
//   front buffer then (no copy per present) into an image the size of the content frame, in
//   device pixels. A buffer of another scale than the window's (one drawn before a change
//   of scale) is counted but not shown.
// - Destruction: waits for a client call in flight, then no input reaches the client.
// Not implemented: window stacking, focus, pointer input.

#include "Desktop.h"
#include "TestWindowHandleData.h"

namespace pellorin::headless {

class WindowHeadless : public host::Window {
public:
    WindowHeadless(
        std::shared_ptr<TestWindowHandle> window, host::WindowClient* client, const host::WindowParams& params)
        : fWindow(std::move(window)), fData(*fWindow->fData)
    {
        fData.client = client;
        fData.frontBuffer = params.pixels;
        fData.frame = params.frame;
        fData.title = params.title;
        fData.resizable = params.resizable;
        fData.closable = params.closable;
        fData.zoomable = params.zoomable;
        {
            Desktop& desktop = TheDesktop();
            std::lock_guard<std::mutex> guard(desktop.lock);
            fData.scale = desktop.scale;
        }
        fData.FitImage();
    }

    ~WindowHeadless() override
    {
        {
            std::lock_guard<std::mutex> guard(fData.clientLock);
            fData.client = nullptr;
        }
        {
            // What was shown stays in the image; the front buffer goes with the window.
            std::lock_guard<std::mutex> link(fData.pixelsLink);
            if (fData.frontBuffer != nullptr) {
                std::lock_guard<std::mutex> pixels(fData.frontBuffer->lock);
                std::lock_guard<std::mutex> guard(fData.lock);
                fData.Capture();
                fData.frontBuffer = nullptr;
            }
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
        fData.framesTold.push_back(contentFrame);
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
        TestWindowHandle::Data::ApplyStates(fData.menus.menus, states);
    }

    int32 ScaleFactor() override
    {
        std::lock_guard<std::mutex> guard(fData.lock);
        return fData.scale;
    }

    // The caller holds the pixels lock.
    void Present(const std::vector<host::PixelRect>& areas) override
    {
        std::lock_guard<std::mutex> guard(fData.lock);
        TestWindowHandle::Image& image = fData.image;
        const host::PixelBuffer buffer = fData.frontBuffer != nullptr ? fData.frontBuffer->buffer : host::PixelBuffer{};
        fData.presents++;
        // The bounding box of the clipped areas that hold any pixel.
        int32 boxLeft = image.width, boxTop = image.height, boxRight = 0, boxBottom = 0;
        for (const host::PixelRect& area : areas) {
            int32 left = std::max({area.x, 0});
            int32 top = std::max({area.y, 0});
            int32 right = std::min({area.x + area.width, image.width, buffer.width});
            int32 bottom = std::min({area.y + area.height, image.height, buffer.height});
            if (right <= left || bottom <= top)
                continue;
            boxLeft = std::min(boxLeft, left);
            boxTop = std::min(boxTop, top);
            boxRight = std::max(boxRight, right);
            boxBottom = std::max(boxBottom, bottom);
            if (buffer.data == nullptr || buffer.scale != fData.scale)
                continue;
            cairo_rectangle_int_t presented{left, top, right - left, bottom - top};
            cairo_region_union_rectangle(fData.unread, &presented);
        }
        fData.lastArea = boxRight > boxLeft ? host::PixelRect{boxLeft, boxTop, boxRight - boxLeft, boxBottom - boxTop}
                                            : host::PixelRect{};
    }

    static std::shared_ptr<TestWindowHandle> NewRecord()
    {
        return std::shared_ptr<TestWindowHandle>(new TestWindowHandle());
    }

private:
    std::shared_ptr<TestWindowHandle> fWindow;
    TestWindowHandle::Data& fData;
};

std::unique_ptr<host::Window> CreateWindowHeadless(host::WindowClient* client, const host::WindowParams& params)
{
    std::shared_ptr<TestWindowHandle> window = WindowHeadless::NewRecord();
    auto hostWindow = std::make_unique<WindowHeadless>(window, client, params);
    Desktop& desktop = TheDesktop();
    std::lock_guard<std::mutex> guard(desktop.lock);
    desktop.windows.push_back(window);
    return hostWindow;
}

}   // namespace pellorin::headless
