/*
 * Joins the ICC profile that a JPEG file may split over several APP2 markers, using the markers
 * libjpeg has saved in info; the caller must have asked libjpeg to save them before the header was
 * read. The parts are first sorted by sequence number, then appended in order. An absent,
 * inconsistent or incomplete set gives null.
 */
#include "JpegIccProfile.h"

#include <cstring>
#include <vector>

#include "translation/ColourProfile.h"

namespace pellorin::translation {

namespace {

constexpr char kIccMarker[] = "ICC_PROFILE";   // and its terminating zero
constexpr size_t kIccHeader = sizeof(kIccMarker) + 2;   // then sequence number and count

}   // namespace

std::unique_ptr<ColourProfile> JpegIccProfile(const jpeg_decompress_struct& info)
{
    // Indexed by the one-byte sequence number, which starts at 1, so slot 0 stays empty.
    jpeg_saved_marker_ptr parts[256] = {};
    int count = 0;
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker != nullptr; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 2 || marker->data_length < kIccHeader
            || memcmp(marker->data, kIccMarker, sizeof(kIccMarker)) != 0)
            continue;
        const int sequence = marker->data[sizeof(kIccMarker)];
        const int total = marker->data[sizeof(kIccMarker) + 1];
        if (count == 0)
            count = total;
        // The first part fixes the count; a part that disagrees, or repeats a number, rejects the
        // profile.
        if (total == 0 || total != count || sequence == 0 || sequence > total || parts[sequence] != nullptr)
            return nullptr;
        parts[sequence] = marker;
    }
    if (count == 0)
        return nullptr;
    std::vector<uint8> bytes;
    for (int sequence = 1; sequence <= count; sequence++) {
        if (parts[sequence] == nullptr)
            return nullptr;
        const uint8* data = parts[sequence]->data + kIccHeader;
        const size_t length = parts[sequence]->data_length - kIccHeader;
        if (bytes.size() + length > kMaxProfileBytes)
            return nullptr;
        bytes.insert(bytes.end(), data, data + length);
    }
    return ColourProfile::FromIcc(bytes);
}

}   // namespace pellorin::translation
