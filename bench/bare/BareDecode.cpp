/*
 * Times other libraries' decoders on one picture. BareDecode picks the decoder by the path's
 * ending; for JPEG and PNG it reads the file before the timed loop starts, while gdk-pixbuf gets
 * the path and so its file access is timed too.
 */
#include "BareDecode.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <png.h>
#include <turbojpeg.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

void BareJpeg(benchmark::State& state, const std::vector<uint8_t>& bytes)
{
    tjhandle handle = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle, bytes.data(), bytes.size(), &width, &height, &subsampling, &colorspace) != 0) {
        state.SkipWithError("not a JPEG");
        tjDestroy(handle);
        return;
    }
    // Four bytes a pixel for BGRX, allocated once outside the loop so that allocation is not
    // measured.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (auto _ : state) {
        if (tjDecompress2(handle, bytes.data(), bytes.size(), pixels.data(), width, width * 4, height, TJPF_BGRX, 0)
            != 0)
            state.SkipWithError(tjGetErrorStr2(handle));
        benchmark::DoNotOptimize(pixels.data());
    }
    tjDestroy(handle);
}

void BarePng(benchmark::State& state, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> pixels;
    for (auto _ : state) {
        // Finishing a read releases libpng's state for the image, so each iteration begins with a
        // fresh one.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
            state.SkipWithError(image.message);
            break;
        }
        // Replaces the file's own format, set by the begin call, so that libpng converts to RGBA.
        // PNG_IMAGE_SIZE depends on it and must come after.
        image.format = PNG_FORMAT_RGBA;
        state.PauseTiming();
        pixels.resize(PNG_IMAGE_SIZE(image));
        state.ResumeTiming();
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void BarePixbuf(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
        if (pixbuf == nullptr) {
            state.SkipWithError("gdk-pixbuf cannot read it");
            break;
        }
        benchmark::DoNotOptimize(gdk_pixbuf_read_pixels(pixbuf));
        g_object_unref(pixbuf);
    }
}

}   // namespace

// A file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string PicturesFolder(int argc, char** argv)
{
    std::string folder = PELLORIN_BENCH_PICTURES;
    // The bound ensures that a value follows the option: a trailing --pictures is ignored, and the
    // last of several wins.
    for (int i = 1; i + 1 < argc; i++) {
        if (strcmp(argv[i], "--pictures") == 0)
            folder = argv[i + 1];
    }
    return std::filesystem::absolute(folder).string();
}

void BareDecode(benchmark::State& state, const std::string& path)
{
    // The match is case-sensitive, so .JPG and .jpeg go to gdk-pixbuf.
    if (path.ends_with(".jpg"))
        BareJpeg(state, ReadBytes(path));
    else if (path.ends_with(".png"))
        BarePng(state, ReadBytes(path));
    else
        BarePixbuf(state, path);
}
