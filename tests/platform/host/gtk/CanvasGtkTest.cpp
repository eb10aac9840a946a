// The main thread's copy of a window's front buffer: a paint at any moment shows one whole
// update, also when it lands after the window presented and before the repaint it asked for;
// with a plain copy, and with the one made for an X window (shared memory), painted into an
// X pixmap as a window's paint is.
#include <gtest/gtest.h>

#include <cairo.h>
#include <gtk/gtk.h>

#include <cstring>
#include <vector>

#include "GtkHostFixture.h"
#include "host/gtk/CanvasGtk.h"

namespace pellorin::host {
namespace {

// A front buffer as the window keeps it: fills of a colour, made with its lock held.
class FrontBuffer {
public:
    FrontBuffer(int32 frontWidth, int32 frontHeight)
        : width(frontWidth), height(frontHeight), fPixels(size_t(frontWidth) * size_t(frontHeight), 0)
    {
        shared.buffer = PixelBuffer{reinterpret_cast<const uint8*>(fPixels.data()), width, height, width * 4, 1};
    }

    // Fills the area and presents it on canvas, as the end of an update does.
    void Update(CanvasGtk& canvas, PixelRect area, uint32 colour)
    {
        std::lock_guard lock(shared.lock);
        for (int32 y = area.y; y < area.y + area.height; y++) {
            for (int32 x = area.x; x < area.x + area.width; x++)
                fPixels[size_t(y) * size_t(width) + size_t(x)] = colour;
        }
        canvas.Presented({area});
    }

    // The frame these fills over black make.
    std::vector<uint32> Frame(std::initializer_list<std::pair<PixelRect, uint32>> fills) const
    {
        std::vector<uint32> pixels(size_t(width) * height, 0);
        for (const auto& [area, colour] : fills) {
            for (int32 y = area.y; y < area.y + area.height; y++) {
                for (int32 x = area.x; x < area.x + area.width; x++)
                    pixels[size_t(y) * size_t(width) + size_t(x)] = colour;
            }
        }
        return pixels;
    }

    const int32 width;
    const int32 height;
    SharedPixels shared;

private:
    std::vector<uint32> fPixels;
};

// What a paint of the whole canvas (an expose of the window) puts on the screen: into an
// image, or into a pixmap of window's when there is one, read back.
std::vector<uint32> Expose(CanvasGtk& canvas, const FrontBuffer& front, GdkWindow* window = nullptr)
{
    cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, front.width, front.height);
    cairo_surface_t* target = window != nullptr
        ? gdk_window_create_similar_surface(window, CAIRO_CONTENT_COLOR, front.width, front.height)
        : cairo_surface_reference(screen);
    cairo_t* cr = cairo_create(target);
    canvas.Paint(cr, 0);
    cairo_destroy(cr);
    if (target != screen) {
        cr = cairo_create(screen);
        cairo_set_source_surface(cr, target, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    cairo_surface_destroy(target);
    cairo_surface_flush(screen);
    std::vector<uint32> pixels(size_t(front.width) * front.height);
    for (int32 y = 0; y < front.height; y++) {
        memcpy(&pixels[size_t(y) * size_t(front.width)],
            cairo_image_surface_get_data(screen) + y * cairo_image_surface_get_stride(screen), size_t(front.width) * 4);
    }
    cairo_surface_destroy(screen);
    for (uint32& pixel : pixels)
        pixel &= 0xffffff;
    return pixels;
}

// Two updates reach the front buffer before the main thread repaints: exposes until then
// show the last frame it took, then one Take brings in both at once.
void ExpectsWholeFrames(FrontBuffer& front, GdkWindow* window)
{
    CanvasGtk canvas(&front.shared);
    const PixelRect all{0, 0, front.width, front.height};
    const PixelRect left{0, 0, front.width / 2, front.height};
    const PixelRect right{front.width / 2, 0, front.width - front.width / 2, front.height};
    front.Update(canvas, all, 0xff0000);
    int32 scale = 0;
    canvas.Take(window, &scale);
    EXPECT_EQ(scale, 1);
    const std::vector<uint32> red = front.Frame({{all, 0xff0000}});
    ASSERT_EQ(Expose(canvas, front, window), red);

    front.Update(canvas, left, 0x00ff00);
    EXPECT_EQ(Expose(canvas, front, window), red);
    front.Update(canvas, right, 0x0000ff);
    EXPECT_EQ(Expose(canvas, front, window), red);
    std::vector<PixelRect> taken = canvas.Take(window, &scale);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].width * taken[0].height, front.width * front.height);
    EXPECT_EQ(Expose(canvas, front, window), front.Frame({{left, 0x00ff00}, {right, 0x0000ff}}));
    EXPECT_TRUE(canvas.Take(window, &scale).empty());

    // The next update changes the copy the last paint was sent from.
    front.Update(canvas, left, 0xffffff);
    EXPECT_EQ(canvas.Take(window, &scale).size(), 1u);
    EXPECT_EQ(Expose(canvas, front, window), front.Frame({{left, 0xffffff}, {right, 0x0000ff}}));
    canvas.Release();
}

TEST(CanvasGtk, AnExposeBeforeTheRepaintShowsThePreviousWholeFrame)
{
    FrontBuffer front(8, 6);
    ExpectsWholeFrames(front, nullptr);
}

TEST(CanvasGtk, PaintsBlackBeforeTheFirstTakeAndOnceDetached)
{
    FrontBuffer front(8, 6);
    CanvasGtk canvas(&front.shared);
    front.Update(canvas, PixelRect{0, 0, front.width, front.height}, 0xffffff);
    const std::vector<uint32> black(size_t(front.width) * front.height, 0);
    EXPECT_EQ(Expose(canvas, front), black);
    int32 scale = 0;
    canvas.Take(nullptr, &scale);
    EXPECT_NE(Expose(canvas, front), black);
    canvas.Detach();
    EXPECT_EQ(Expose(canvas, front), black);
    EXPECT_TRUE(canvas.Take(nullptr, &scale).empty());
}

class CanvasGtkOnX11 : public test::GtkHostFixture {};

TEST_F(CanvasGtkOnX11, ACopyMadeForAWindowShowsWholeFramesInItsPixmaps)
{
    GtkWidget* toplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_realize(toplevel);
    // Large enough for cairo to give shared memory.
    FrontBuffer front(320, 200);
    ExpectsWholeFrames(front, gtk_widget_get_window(toplevel));
    gtk_widget_destroy(toplevel);
}

}   // namespace
}   // namespace pellorin::host
