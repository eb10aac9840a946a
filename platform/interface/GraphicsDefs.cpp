/*
 * Gives the bytes per pixel; 0 makes bitmap creation fail with B_BAD_VALUE.
 */
#include "GraphicsDefs.h"

size_t bytes_per_pixel(color_space space)
{
    switch (space) {
    case B_RGB32:
    case B_RGBA32:
        return 4;
    case B_CMAP8:
    case B_GRAY8:
        return 1;
    case B_NO_COLOR_SPACE:
        return 0;
    }
    return 0;
}
