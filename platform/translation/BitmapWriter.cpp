/*
 * Carries one picture from Begin, which reserves its memory, through the caller's filling of the
 * rows to Finish, which delivers it. fBitmap, fFinished and fError record how far it got, so that
 * neither step can succeed twice.
 */
#include "BitmapWriter.h"

#include <new>

#include "BitmapStream.h"
#include "Limits.h"
#include "PictureSizeListener.h"

namespace pellorin::translation {

BitmapWriter::BitmapWriter(BPositionIO& destination)
    : fDestination(destination), fDirect(dynamic_cast<BBitmapStream*>(&destination))
{
}

BitmapWriter::~BitmapWriter()
{
    // The stream owns a direct bitmap and must be told to drop it; a scratch bitmap is freed by
    // its unique_ptr.
    if (fDirect != nullptr && fBitmap != nullptr && !fFinished)
        fDirect->EndDirectWrite(false);
}

uint8* BitmapWriter::Begin(uint32 width, uint32 height, color_space space)
{
    if (fBitmap != nullptr || fError != B_OK)
        return nullptr;
    if (!FitsLimits(width, height) || bytes_per_pixel(space) == 0) {
        fError = B_ILLEGAL_DATA;
        return nullptr;
    }
    TellPictureSize(width, height);
    const BRect bounds(0, 0, float(width - 1), float(height - 1));
    // Rounds the row up to a multiple of 4: three 2-byte pixels take 6 bytes, and 6 + 3 with the
    // low two bits cleared is 8. Finish() writes the scratch bits as they lie, so this must match
    // the scratch bitmap's own row length.
    const uint32 bytesPerRow = (width * uint32(bytes_per_pixel(space)) + 3) & ~uint32(3);
    fHeader = TranslatorBitmap{B_TRANSLATOR_BITMAP, bounds, bytesPerRow, space, bytesPerRow * height};
    if (fDirect != nullptr) {
        fBitmap = fDirect->BeginDirectWrite(fHeader);
        if (fBitmap == nullptr) {
            fError = B_NO_MEMORY;
            return nullptr;
        }
    } else {
        fScratch.reset(new (std::nothrow) BBitmap(bounds, space));
        if (!fScratch || fScratch->InitCheck() != B_OK) {
            fScratch.reset();
            fError = B_NO_MEMORY;
            return nullptr;
        }
        fBitmap = fScratch.get();
    }
    fWidth = width;
    fHeight = height;
    return static_cast<uint8*>(fBitmap->Bits());
}

int32 BitmapWriter::BytesPerRow() const
{
    return fBitmap != nullptr ? fBitmap->BytesPerRow() : 0;
}

status_t BitmapWriter::Finish()
{
    if (fBitmap == nullptr || fFinished)
        return fError != B_OK ? fError : B_ERROR;
    // Set before delivery, so the destructor will not abandon the picture and a second Finish()
    // fails.
    fFinished = true;
    if (fDirect != nullptr) {
        fDirect->EndDirectWrite(true);
        return B_OK;
    }
    fError = WriteAll(&fHeader, sizeof(fHeader));
    if (fError == B_OK)
        fError = WriteAll(fBitmap->Bits(), size_t(fBitmap->BitsLength()));
    return fError;
}

status_t BitmapWriter::WriteAll(const void* bytes, size_t size)
{
    const auto* next = static_cast<const uint8*>(bytes);
    while (size > 0) {
        const ssize_t written = fDestination.Write(next, size);
        if (written < 0)
            return status_t(written);
        // Write may take part of the data, and the loop sends the rest. Taking nothing would
        // repeat forever, so it ends as a full device.
        if (written == 0)
            return B_DEVICE_FULL;
        next += written;
        size -= size_t(written);
    }
    return B_OK;
}

}   // namespace pellorin::translation
