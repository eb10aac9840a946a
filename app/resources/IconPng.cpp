/*
 * Expands the palette indices to RGB triples in memory, then has libpng write them out in one
 * call.
 */
#include "IconPng.h"

#include <png.h>

#include "SystemPalette.h"

namespace pellorin::resources {

bool WriteIconPng(const Resource& icon, const char* path, std::string* error)
{
    std::vector<uint8> rgb;
    rgb.reserve(icon.data.size() * 3);
    for (uint8 index : icon.data) {
        const rgb_color color = SystemPaletteColor(index);
        rgb.insert(rgb.end(), {color.red, color.green, color.blue});
    }

    // The simplified API keeps libpng's longjmp error path inside libpng.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(icon.iconSize);
    image.height = png_uint_32(icon.iconSize);
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 means tightly packed rows, so rgb must hold iconSize * iconSize * 3 bytes,
    // 3072 for a 32-pixel icon.
    if (png_image_write_to_file(&image, path, 0, rgb.data(), 0, nullptr) == 0) {
        *error = std::string(path) + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

}   // namespace pellorin::resources
