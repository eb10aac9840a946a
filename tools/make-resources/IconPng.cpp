/*
 * Turning icon resources into a desktop picture takes two steps: IconForSize picks the source
 * among parsed resources, and WriteIconPng expands its palette indices into an RGB buffer in
 * memory, then hands the whole buffer to libpng. The pick may be null, so a caller checks it
 * before dereferencing it for WriteIconPng.
 */
#include "IconPng.h"

#include <png.h>

#include "SystemPalette.h"

namespace pellorin::resources {

const Resource* IconForSize(const std::vector<Resource>& resources, int32 size)
{
    const Resource* largest = nullptr;
    const Resource* largestDividing = nullptr;
    for (const Resource& resource : resources) {
        if (resource.iconSize <= 0)
            continue;
        if (largest == nullptr || resource.iconSize > largest->iconSize)
            largest = &resource;
        // With icons of 16 and 32, size 64 picks 32; size 48 picks 16, because 48 % 32 leaves 16.
        if (size % resource.iconSize == 0
            && (largestDividing == nullptr || resource.iconSize > largestDividing->iconSize))
            largestDividing = &resource;
    }
    return largestDividing != nullptr ? largestDividing : largest;
}

bool WriteIconPng(const Resource& icon, int32 size, const char* path, std::string* error)
{
    const int32 source = icon.iconSize;
    std::vector<uint8> rgb;
    rgb.reserve(size_t(size) * size_t(size) * 3);
    for (int32 y = 0; y < size; y++) {
        for (int32 x = 0; x < size; x++) {
            // Integer division repeats source pixels: from 16 to 48, rows 0 to 2 read source row 0
            // and row 47 reads 47 * 16 / 48 = 15, the last.
            const uint8 index = icon.data[size_t(y * source / size) * size_t(source) + size_t(x * source / size)];
            const rgb_color color = SystemPaletteColor(index);
            rgb.insert(rgb.end(), {color.red, color.green, color.blue});
        }
    }

    // The simplified API keeps libpng's longjmp error path inside libpng.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(size);
    image.height = png_uint_32(size);
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows are packed without padding, as rgb is filled.
    if (png_image_write_to_file(&image, path, 0, rgb.data(), 0, nullptr) == 0) {
        *error = std::string(path) + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

}   // namespace pellorin::resources
