/*
 * Paints one colour onto a cairo surface and collects the PNG that cairo writes in memory.
 */
#include "SolidPicture.h"

#include <cairo.h>

namespace {

// Cairo may deliver the PNG in several pieces, so each is added at the end.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length)
{
    auto* bytes = static_cast<std::vector<uint8>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}   // namespace

std::vector<uint8> SolidPng(int32 width, int32 height, uint32 colour)
{
    // This format has no alpha, which makes the picture opaque.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, ((colour >> 16) & 0xff) / 255.0, ((colour >> 8) & 0xff) / 255.0, (colour & 0xff) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::vector<uint8> bytes;
    cairo_surface_write_to_png_stream(surface, Append, &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}
