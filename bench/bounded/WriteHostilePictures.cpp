// pellorin-write-hostile-pictures DIR
//
// Writes into DIR, at the sizes that were measured, the files whose header or metadata
// asks for far more work or memory than the picture they make (those of hundreds of
// megabytes mostly a hole), and a baseline JPEG of the largest size to compare them with.
// Exit status 0, or 1 when a file cannot be written.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "HostilePictures.h"

namespace {

struct Picture {
    const char* name;
    std::vector<uint8> bytes;
    off_t holeTo = 0;   // extended to this size with a hole
};

std::vector<uint8> Prefix(std::vector<uint8> bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

bool Write(const std::string& path, const Picture& picture)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool written = fwrite(picture.bytes.data(), 1, picture.bytes.size(), file) == picture.bytes.size();
    if (picture.holeTo > 0)
        written = written && ftruncate(fileno(file), picture.holeTo) == 0;
    return fclose(file) == 0 && written;
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: pellorin-write-hostile-pictures DIR\n");
        return 2;
    }
    constexpr off_t kMiB = off_t(1) << 20;
    const std::vector<uint8> gifHeader = Prefix(GifScreen(1, 1), 13);
    const Picture pictures[] = {
        {"jpeg-progressive-16384-492-scans.jpg", ProgressiveJpeg(16384, 492)},
        {"svg-turbulence-16384.svg", SvgTurbulence(16384, 4)},
        {"svg-blur-4000.svg", SvgBlur(4000)},
        {"svg-uses-of-dashed-strokes-4096.svg", SvgUsesOfDashedStroke(12)},
        {"svg-gradient-of-200000-stops.svg", SvgGradientStops(200000)},
        {"svg-embedding-three-16384.svg", SvgEmbedding(GifScreen(16384, 16384), "image/gif", 3)},
        {"gif-junk-64mb.gif", gifHeader, 64 * kMiB},
        {"gif-junk-512mb.gif", gifHeader, 512 * kMiB},
        {"gif-screen-16384.gif", GifScreen(16384, 16384)},
        {"bmp-rle8-16384.bmp", BmpRle8(16384, 16384)},
        {"tiff-no-directory-500mb.tif", {'I', 'I', 42, 0, 8, 0, 0, 0}, 500 * kMiB},
        {"tga-pixels-past-end-500mb.tga", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0x40, 32, 8}, 500 * kMiB},
        {"icns-empty-elements-500mb.icns", {'i', 'c', 'n', 's', 0x1f, 0x40, 0, 0}, 500 * kMiB},
        {"jpeg-baseline-16384.jpg", BaselineJpeg(16384)},
    };
    for (const Picture& picture : pictures) {
        const std::string path = std::string(argv[1]) + "/" + picture.name;
        if (!Write(path, picture)) {
            fprintf(stderr, "pellorin-write-hostile-pictures: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
