// pellorin-decode [--png OUT_DIR] FILE...
//
// Decodes each file through the translation kit exactly as the viewer loads a slide (a
// BFile, the default roster, a BBitmapStream) and prints "FILE: WIDTHxHEIGHT" or
// "FILE: failed (REASON)". With --png, each decoded bitmap is also written to
// OUT_DIR/<file name>.png. The tool reports and does not judge: the exit status is 0
// whatever the files hold, 2 for bad usage.
#include <cairo.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "BitmapStream.h"
#include "File.h"
#include "TranslatorRoster.h"

namespace {

const char* Reason(status_t status)
{
    switch (status) {
    case B_NO_TRANSLATOR:
        return "not a picture format this system reads";
    case B_ILLEGAL_DATA:
        return "broken, truncated or too large picture";
    case B_NO_MEMORY:
        return "out of memory";
    case B_ENTRY_NOT_FOUND:
        return "no such file";
    case B_PERMISSION_DENIED:
        return "permission denied";
    case B_IS_A_DIRECTORY:
        return "is a directory";
    case B_BAD_VALUE:
        return "not a regular file";
    case B_IO_ERROR:
        return "input/output error";
    default:
        return "cannot be read";
    }
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes the bitmap as a PNG; cairo reads the B, G, R, A rows as they are.
bool WritePng(const BBitmap& bitmap, const std::string& path)
{
    const cairo_format_t format = bitmap.ColorSpace() == B_RGBA32 ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
    const BRect bounds = bitmap.Bounds();
    cairo_surface_t* surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(bitmap.Bits()), format,
        int(bounds.Width()) + 1, int(bounds.Height()) + 1, bitmap.BytesPerRow());
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

void Decode(BTranslatorRoster& roster, const char* path, const char* pngDirectory)
{
    BFile file(path, B_READ_ONLY);
    BBitmapStream stream;
    status_t status = file.InitCheck();
    if (status == B_OK)
        status = roster.Translate(&file, nullptr, nullptr, &stream, B_TRANSLATOR_BITMAP);
    BBitmap* detached = nullptr;
    if (status == B_OK)
        status = stream.DetachBitmap(&detached);
    const std::unique_ptr<BBitmap> bitmap(detached);
    if (status != B_OK || !bitmap) {
        printf("%s: failed (%s)\n", path, Reason(status));
        return;
    }
    const BRect bounds = bitmap->Bounds();
    printf("%s: %dx%d\n", path, int(bounds.Width()) + 1, int(bounds.Height()) + 1);
    if (pngDirectory != nullptr) {
        const std::string target = std::string(pngDirectory) + "/" + BaseName(path) + ".png";
        if (!WritePng(*bitmap, target))
            fprintf(stderr, "pellorin-decode: cannot write %s\n", target.c_str());
    }
}

int Usage()
{
    fprintf(stderr, "usage: pellorin-decode [--png OUT_DIR] FILE...\n");
    return 2;
}

}   // namespace

int main(int argc, char** argv)
{
    const char* pngDirectory = nullptr;
    std::vector<const char*> files;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--png") == 0) {
            if (++i == argc)
                return Usage();
            pngDirectory = argv[i];
        } else if (strcmp(argv[i], "--") == 0) {
            files.insert(files.end(), argv + i + 1, argv + argc);
            break;
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            return Usage();
        } else {
            files.push_back(argv[i]);
        }
    }
    if (files.empty())
        return Usage();
    if (pngDirectory != nullptr && mkdir(pngDirectory, 0777) != 0 && errno != EEXIST) {
        fprintf(stderr, "pellorin-decode: cannot create %s: %s\n", pngDirectory, strerror(errno));
        return 2;
    }
    BTranslatorRoster* roster = BTranslatorRoster::Default();
    for (const char* path : files) {
        Decode(*roster, path, pngDirectory);
        fflush(stdout);
    }
    delete roster;
    return 0;
}
