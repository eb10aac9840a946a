// What the headless desktop keeps for one window, shared by the host window that the
// kits drive (WindowHeadless.cpp) and the test's view of it (TestWindowHandle.cpp).
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "HeadlessTestControl.h"

namespace pellorin::headless {

struct TestWindowHandle::Data {
    Data() = default;
    ~Data() { cairo_region_destroy(unread); }
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;

    // Locks in this order: pixelsLink, the front buffer's lock, lock.
    std::mutex pixelsLink;
    // The window's front buffer, until the window is destroyed (pixelsLink held).
    host::SharedPixels* frontBuffer = nullptr;
    std::mutex lock;
    BRect frame;
    std::vector<BRect> framesTold;   // every frame the window set, in order
    std::string title;
    bool shown = false;
    bool alive = true;
    bool resizable = true;
    bool closable = true;
    bool zoomable = true;
    float minWidth = 0, maxWidth = 1e9f, minHeight = 0, maxHeight = 1e9f;
    host::MenuBarModel menus;
    int32 barHeight = 0;
    int32 scale = 1;
    Image image;
    // Presented areas whose pixels are still in the window's front buffer only: a snapshot
    // takes them from there, as a compositor reads a window's buffer (lock held).
    cairo_region_t* unread = cairo_region_create();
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

    // Resizes the image to the frame in device pixels, keeping what overlaps (lock held).
    void FitImage()
    {
        int32 width = std::max(0, int32(std::lround(frame.Width())) + 1) * scale;
        int32 height = std::max(0, int32(std::lround(frame.Height())) + 1) * scale;
        if (width == image.width && height == image.height)
            return;
        std::vector<uint32> pixels(size_t(width) * size_t(height), 0);
        int32 rows = std::min(height, image.height);
        int32 columns = std::min(width, image.width);
        for (int32 y = 0; y < rows; y++) {
            std::copy_n(
                image.pixels.begin() + ptrdiff_t(y) * image.width, columns, pixels.begin() + ptrdiff_t(y) * width);
        }
        image.width = width;
        image.height = height;
        image.pixels.swap(pixels);
    }

    // Copies the unread areas from the front buffer into the image (its lock and lock held).
    void Capture()
    {
        const host::PixelBuffer* buffer = frontBuffer != nullptr ? &frontBuffer->buffer : nullptr;
        if (buffer != nullptr && buffer->data != nullptr && buffer->scale == scale) {
            for (int i = 0; i < cairo_region_num_rectangles(unread); i++) {
                cairo_rectangle_int_t area;
                cairo_region_get_rectangle(unread, i, &area);
                int32 right = std::min({area.x + area.width, image.width, buffer->width});
                int32 bottom = std::min({area.y + area.height, image.height, buffer->height});
                for (int32 y = area.y; y < bottom && area.x < right; y++) {
                    memcpy(&image.pixels[size_t(y) * size_t(image.width) + size_t(area.x)],
                        buffer->data + ptrdiff_t(y) * buffer->stride + ptrdiff_t(area.x) * 4,
                        size_t(right - area.x) * 4);
                }
            }
        }
        cairo_region_destroy(unread);
        unread = cairo_region_create();
    }

    // Sets the enabled and marked states of the items with those ids (lock held).
    static void ApplyStates(std::vector<host::MenuItemModel>& items, const std::vector<host::MenuItemState>& states)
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

    // Not yet destroyed; with a title, also shown under it.
    bool IsLive(const std::string* shownWithTitle = nullptr)
    {
        std::lock_guard<std::mutex> guard(lock);
        return alive && (shownWithTitle == nullptr || (shown && title == *shownWithTitle));
    }
};

}   // namespace pellorin::headless
