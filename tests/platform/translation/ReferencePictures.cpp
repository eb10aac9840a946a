#include "ReferencePictures.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Reads the images of a PAM file as convert writes them (TUPLTYPE RGB_ALPHA, MAXVAL 255).
std::vector<ReferencePicture> ParsePam(const std::string& data)
{
    std::vector<ReferencePicture> pictures;
    size_t at = 0;
    while (at < data.size()) {
        const size_t end = data.find("ENDHDR\n", at);
        if (end == std::string::npos || data.compare(at, 3, "P7\n") != 0)
            break;
        std::istringstream header(data.substr(at + 3, end - at - 3));
        ReferencePicture picture;
        int depth = 0, maxval = 0;
        for (std::string key; header >> key;) {
            if (key == "WIDTH")
                header >> picture.width;
            else if (key == "HEIGHT")
                header >> picture.height;
            else if (key == "DEPTH")
                header >> depth;
            else if (key == "MAXVAL")
                header >> maxval;
            else
                header.ignore(1 << 20, '\n');
        }
        const size_t length = size_t(picture.width) * picture.height * 4;
        at = end + 7;
        if (depth != 4 || maxval != 255 || data.size() - at < length)
            break;
        picture.rgba.assign(data.begin() + long(at), data.begin() + long(at + length));
        at += length;
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

const char kSrgbProfile[] = "/usr/share/color/icc/colord/sRGB.icc";

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}   // namespace

std::vector<ReferencePicture> ReferencePictures(const ReferenceRequest& request)
{
    const std::string cached = std::string(PELLORIN_REFERENCE_CACHE) + "/" + request.cacheKey + ".srgb.pam";
    if (access(cached.c_str(), R_OK) != 0) {
        // Written under a temporary name and renamed, so parallel test processes never
        // read half a file; a file convert cannot read is cached as an empty one.
        const std::string partial = cached + ".part" + std::to_string(getpid());
        std::string input = Quoted(request.allPictures ? request.path : request.path + "[0]");
        if (request.onCanvas)
            input += " -background none -flatten";
        // ImageMagick reads a PNG's gamma into a linear colour space; viewers show the
        // stored samples, so those are relabelled rather than converted.
        // A picture with an ICC profile is converted from it to sRGB by lcms.
        const std::string colorspace = std::string(request.storedValues ? " -set colorspace sRGB" : " -colorspace sRGB")
            + " -profile " + Quoted(kSrgbProfile);
        const std::string command = "mkdir -p " + Quoted(PELLORIN_REFERENCE_CACHE) + " && timeout 120 convert " + input
            + " -auto-orient" + colorspace + " -type TrueColorAlpha -depth 8 pam:" + Quoted(partial)
            + " >/dev/null 2>&1 || : > " + Quoted(partial);
        if (std::system(command.c_str()) != 0 || std::rename(partial.c_str(), cached.c_str()) != 0)
            return {};
    }
    return ParsePam(ReadFile(cached));
}
