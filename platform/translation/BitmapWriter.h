// Where a translator puts the picture it decodes. When the destination is a BBitmapStream
// the rows are the new bitmap's own memory, so decoding needs no copy; for any other stream
// they are a scratch bitmap that Finish() writes out as the standard bitmap stream.
#pragma once

#include <memory>

#include "Bitmap.h"
#include "DataIO.h"
#include "TranslatorFormats.h"

class BBitmapStream;

namespace pellorin::translation {

class BitmapWriter {
public:
    explicit BitmapWriter(BPositionIO& destination);
    // Abandons a picture that was begun and not finished: the destination gets nothing.
    ~BitmapWriter();
    BitmapWriter(const BitmapWriter&) = delete;
    BitmapWriter& operator=(const BitmapWriter&) = delete;

    // Makes room for a picture of width x height pixels (checked against the limits before
    // anything is allocated) and returns its first row; rows are BytesPerRow() apart and
    // the memory stays the writer's. nullptr when refused; Error() says why. Once only.
    uint8* Begin(uint32 width, uint32 height, color_space space);
    int32 BytesPerRow() const;
    uint32 Width() const { return fWidth; }
    uint32 Height() const { return fHeight; }

    // Hands the filled picture to the destination: B_OK, or the destination's error.
    status_t Finish();
    // Why Begin or Finish failed: B_ILLEGAL_DATA for a size over the limits, B_NO_MEMORY,
    // or the destination's error; B_OK otherwise.
    status_t Error() const { return fError; }

private:
    status_t WriteAll(const void* bytes, size_t size);

    BPositionIO& fDestination;
    BBitmapStream* fDirect;   // the destination when it is a bitmap stream
    BBitmap* fBitmap = nullptr;   // the direct stream's bitmap, or fScratch
    std::unique_ptr<BBitmap> fScratch;
    TranslatorBitmap fHeader{};
    uint32 fWidth = 0;
    uint32 fHeight = 0;
    bool fFinished = false;
    status_t fError = B_OK;
};

}   // namespace pellorin::translation
