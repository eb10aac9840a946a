// The main thread's copy of a window's front buffer: a paint at any moment shows one whole
// update, also when it lands after the window presented and before the repaint it asked for.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <vector>

#include "host/gtk/CanvasGtk.h"

namespace pellorin::host {
namespace {

constexpr int32 kWidth = 8;
constexpr int32 kHeight = 6;

// A front buffer as the window keeps it: fills of a colour, made with its lock held.
class FrontBuffer {
public:
    FrontBuffer() : fPixels(size_t(kWidth) * kHeight, 0)
    {
        shared.buffer = PixelBuffer{reinterpret_cast<const uint8*>(fPixels.data()), kWidth, kHeight, kWidth * 4, 1};
    }

    // Fills the area and presents it on canvas, as the end of an update does.
    void Update(CanvasGtk& canvas, PixelRect area, uint32 colour)
    {
        std::lock_guard lock(shared.lock);
        for (int32 y = area.y; y < area.y + area.height; y++) {
            for (int32 x = area.x; x < area.x + area.width; x++)
                fPixels[size_t(y) * kWidth + size_t(x)] = colour;
        }
        canvas.Presented({area});
    }

    SharedPixels shared;

private:
    std::vector<uint32> fPixels;
};

// What a paint of the whole canvas (an expose of the window) puts on the screen.
std::vector<uint32> Expose(CanvasGtk& canvas)
{
    cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(screen);
    canvas.Paint(cr, 0);
    cairo_destroy(cr);
    cairo_surface_flush(screen);
    std::vector<uint32> pixels(size_t(kWidth) * kHeight);
    for (int32 y = 0; y < kHeight; y++) {
        memcpy(&pixels[size_t(y) * kWidth],
            cairo_image_surface_get_data(screen) + y * cairo_image_surface_get_stride(screen), size_t(kWidth) * 4);
    }
    cairo_surface_destroy(screen);
    for (uint32& pixel : pixels)
        pixel &= 0xffffff;
    return pixels;
}

std::vector<uint32> Frame(std::initializer_list<std::pair<PixelRect, uint32>> fills)
{
    std::vector<uint32> pixels(size_t(kWidth) * kHeight, 0);
    for (const auto& [area, colour] : fills) {
        for (int32 y = area.y; y < area.y + area.height; y++) {
            for (int32 x = area.x; x < area.x + area.width; x++)
                pixels[size_t(y) * kWidth + size_t(x)] = colour;
        }
    }
    return pixels;
}

TEST(CanvasGtk, AnExposeBeforeTheRepaintShowsThePreviousWholeFrame)
{
    FrontBuffer front;
    CanvasGtk canvas(&front.shared);
    const PixelRect all{0, 0, kWidth, kHeight};
    const PixelRect left{0, 0, 4, kHeight};
    const PixelRect right{4, 0, 4, kHeight};
    front.Update(canvas, all, 0xff0000);
    int32 scale = 0;
    canvas.Take(nullptr, &scale);
    EXPECT_EQ(scale, 1);
    const std::vector<uint32> red = Frame({{all, 0xff0000}});
    ASSERT_EQ(Expose(canvas), red);

    // Two updates reach the front buffer before the main thread repaints: exposes until
    // then show the last frame it took, then one Take brings in both at once.
    front.Update(canvas, left, 0x00ff00);
    EXPECT_EQ(Expose(canvas), red);
    front.Update(canvas, right, 0x0000ff);
    EXPECT_EQ(Expose(canvas), red);
    std::vector<PixelRect> taken = canvas.Take(nullptr, &scale);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].width * taken[0].height, kWidth * kHeight);
    EXPECT_EQ(Expose(canvas), Frame({{left, 0x00ff00}, {right, 0x0000ff}}));
    EXPECT_TRUE(canvas.Take(nullptr, &scale).empty());
}

TEST(CanvasGtk, PaintsBlackBeforeTheFirstTakeAndOnceDetached)
{
    FrontBuffer front;
    CanvasGtk canvas(&front.shared);
    front.Update(canvas, PixelRect{0, 0, kWidth, kHeight}, 0xffffff);
    const std::vector<uint32> black(size_t(kWidth) * kHeight, 0);
    EXPECT_EQ(Expose(canvas), black);
    int32 scale = 0;
    canvas.Take(nullptr, &scale);
    EXPECT_NE(Expose(canvas), black);
    canvas.Detach();
    EXPECT_EQ(Expose(canvas), black);
    EXPECT_TRUE(canvas.Take(nullptr, &scale).empty());
}

}   // namespace
}   // namespace pellorin::host
