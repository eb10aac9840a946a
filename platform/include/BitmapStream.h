// A stream that receives the standard bitmap stream and builds a BBitmap from it. Writes
// must form a valid header first; the rows then go straight into the bitmap's memory.
#pragma once

#include <utility>
#include <vector>

#include "Bitmap.h"
#include "DataIO.h"
#include "TranslatorFormats.h"

class BBitmapStream : public BPositionIO {
public:
    // With a bitmap, the stream reads as that bitmap's standard stream (and owns it).
    explicit BBitmapStream(BBitmap* bitmap = nullptr);
    // Deletes the bitmap it still holds.
    ~BBitmapStream() override;

    ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
    ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
    off_t Seek(off_t position, uint32 seekMode) override;
    off_t Position() const override;
    status_t SetSize(off_t size) override;
    off_t Size() const;

    // Hands the bitmap over (the caller owns it from then on) and stores it in *bitmap;
    // stores NULL and returns B_ERROR when no complete bitmap was written.
    status_t DetachBitmap(BBitmap** bitmap);

    // Lets a translator that knows the header it is about to write get the bitmap's rows
    // directly: writes the header, then returns the bitmap (still owned by the stream) so
    // that decoding needs no intermediate copy. Its bits are not cleared: the translator
    // fills every row. NULL when the header is refused.
    BBitmap* BeginDirectWrite(const TranslatorBitmap& header);
    // Marks the direct write complete (rows filled) or failed.
    void EndDirectWrite(bool complete);
    // Takes a whole bitmap, decoded elsewhere, as what was written. The stream owns the bitmap
    // in any case, and deletes it at once when it refuses it: B_BAD_VALUE for an invalid one
    // or one beyond the picture limits, B_NOT_ALLOWED once the stream has a header.
    status_t AdoptBitmap(BBitmap* bitmap);

private:
    status_t AcceptHeader(BBitmap::Contents contents);
    ssize_t WriteData(uint64 offset, const uint8* bytes, size_t size);
    ssize_t ReadData(uint64 offset, uint8* bytes, size_t size) const;
    void MarkWritten(uint64 begin, uint64 end);
    bool Complete() const;
    uint8* HeaderBytes() { return reinterpret_cast<uint8*>(&fHeader); }
    const uint8* HeaderBytes() const { return reinterpret_cast<const uint8*>(&fHeader); }

    TranslatorBitmap fHeader{};
    size_t fHeaderFilled = 0;   // header bytes received, in order
    BBitmap* fBitmap = nullptr;
    std::vector<std::pair<uint64, uint64>> fWritten;   // sorted disjoint data ranges written
    off_t fPosition = 0;
    status_t fStatus = B_OK;   // a refused header, a failed write or a detach ends the stream
};
