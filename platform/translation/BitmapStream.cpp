/*
 * Presents a bitmap as a byte stream: a TranslatorBitmap header, then the rows of pixels. Written
 * bytes collect in fHeader until it is whole, then AcceptHeader creates the bitmap and later bytes
 * land in its memory. A decoder can skip that path with BeginDirectWrite and EndDirectWrite, or
 * hand over a finished bitmap with AdoptBitmap. fWritten records which pixel data has arrived, and
 * DetachBitmap releases the bitmap only when it covers everything. Once fStatus is an error, reads
 * and writes return it.
 */
#include "BitmapStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "Bitmap.h"
#include "Limits.h"

namespace {

constexpr size_t kHeaderSize = sizeof(TranslatorBitmap);

// Pixels from 0 to a far edge inclusive, or 0 when the edge is not a whole pixel in range.
uint64 PixelsUpTo(float edge)
{
    // The negated comparison also turns away NaN. An edge of 639 gives 640 pixels, while 639.5
    // gives 0.
    if (!(edge >= 0) || edge >= float(pellorin::translation::kMaxSide) || edge != std::floor(edge))
        return 0;
    return uint64(edge) + 1;
}

}   // namespace

BBitmapStream::BBitmapStream(BBitmap* bitmap) : fBitmap(bitmap)
{
    if (bitmap == nullptr)
        return;
    // fBitmap is already set, so the destructor deletes an invalid bitmap too.
    if (!bitmap->IsValid()) {
        fStatus = B_NO_INIT;
        return;
    }
    const BRect bounds = bitmap->Bounds();
    fHeader = TranslatorBitmap{B_TRANSLATOR_BITMAP, BRect(0, 0, std::floor(bounds.right), std::floor(bounds.bottom)),
        uint32(bitmap->BytesPerRow()), bitmap->ColorSpace(), uint32(bitmap->BitsLength())};
    fHeaderFilled = kHeaderSize;
    // The pixels of a bitmap passed in count as written, so it can be detached again at once.
    MarkWritten(0, fHeader.dataSize);
}

BBitmapStream::~BBitmapStream()
{
    delete fBitmap;
}

ssize_t BBitmapStream::ReadAt(off_t position, void* buffer, size_t size)
{
    if (fStatus != B_OK)
        return fStatus;
    if (buffer == nullptr || position < 0)
        return B_BAD_VALUE;
    auto* bytes = static_cast<uint8*>(buffer);
    size_t done = 0;
    if (uint64(position) < fHeaderFilled) {
        // A read may straddle the header's end: 10 bytes starting 4 before it take 4 here and 6
        // from the pixels.
        done = std::min(size, fHeaderFilled - size_t(position));
        memcpy(bytes, HeaderBytes() + position, done);
    }
    if (done < size && fBitmap != nullptr) {
        // This cannot wrap below zero: a bitmap exists only with a full header, so position plus
        // done has reached kHeaderSize by now.
        const uint64 offset = uint64(position) + done - kHeaderSize;
        done += size_t(ReadData(offset, bytes + done, size - done));
    }
    return ssize_t(done);
}

ssize_t BBitmapStream::WriteAt(off_t position, const void* buffer, size_t size)
{
    if (fStatus != B_OK)
        return fStatus;
    if (buffer == nullptr || position < 0)
        return B_BAD_VALUE;
    const auto* bytes = static_cast<const uint8*>(buffer);
    size_t done = 0;
    if (uint64(position) < kHeaderSize && size > 0) {
        const size_t offset = size_t(position);
        done = std::min(size, kHeaderSize - offset);
        if (fBitmap != nullptr) {
            // The header is settled once the bitmap exists; writing it again is harmless.
            if (memcmp(HeaderBytes() + offset, bytes, done) != 0)
                return B_NOT_ALLOWED;
        } else {
            // fHeaderFilled is a single count from byte 0, so a write may overlap what is there or
            // extend it but not leave a gap.
            if (offset > fHeaderFilled)
                return B_BAD_VALUE;
            memcpy(HeaderBytes() + offset, bytes, done);
            fHeaderFilled = std::max(fHeaderFilled, offset + done);
            if (fHeaderFilled == kHeaderSize) {
                // The stream can be read before all its pixels arrive, so the new bitmap is asked
                // for with zeroed bits.
                fStatus = AcceptHeader(BBitmap::Contents::Zero);
                if (fStatus != B_OK)
                    return fStatus;
            }
        }
    }
    if (done < size) {
        // Pixel data has nowhere to go until the whole header has been accepted.
        if (fBitmap == nullptr)
            return B_NO_INIT;
        const ssize_t written = WriteData(uint64(position) + done - kHeaderSize, bytes + done, size - done);
        if (written < 0)
            return written;
        done += size_t(written);
    }
    return ssize_t(done);
}

off_t BBitmapStream::Seek(off_t position, uint32 seekMode)
{
    off_t base = 0;
    if (seekMode == SEEK_CUR)
        base = fPosition;
    else if (seekMode == SEEK_END)
        base = Size();
    else if (seekMode != SEEK_SET)
        return B_BAD_VALUE;
    // base is not negative, so -base cannot overflow, and the upper bound is tested by subtraction
    // for the same reason. A position past the end is allowed.
    if (position < -base || (position > 0 && base > INT64_MAX - position))
        return B_BAD_VALUE;
    fPosition = base + position;
    return fPosition;
}

off_t BBitmapStream::Position() const
{
    return fPosition;
}

status_t BBitmapStream::SetSize(off_t size)
{
    // The size follows from the header; a stream cannot be cut or padded.
    return size == Size() ? B_OK : B_NOT_ALLOWED;
}

off_t BBitmapStream::Size() const
{
    if (fBitmap != nullptr)
        return off_t(kHeaderSize) + fHeader.dataSize;
    // Until the bitmap exists, the size is the number of header bytes received.
    return off_t(fHeaderFilled);
}

status_t BBitmapStream::DetachBitmap(BBitmap** bitmap)
{
    if (bitmap == nullptr)
        return B_BAD_VALUE;
    *bitmap = nullptr;
    // A bitmap with gaps in its data stays with the stream, and the caller gets a null pointer.
    if (fStatus != B_OK || fBitmap == nullptr || !Complete())
        return B_ERROR;
    *bitmap = fBitmap;
    fBitmap = nullptr;
    // The bitmap now belongs to the caller. This status blocks further reads, writes and attempts
    // to start a second picture.
    fStatus = B_NOT_ALLOWED;
    return B_OK;
}

BBitmap* BBitmapStream::BeginDirectWrite(const TranslatorBitmap& header)
{
    // Direct writing needs an unused stream; even one header byte written earlier rules it out.
    if (fStatus != B_OK || fHeaderFilled != 0 || fBitmap != nullptr)
        return nullptr;
    fHeader = header;
    fHeaderFilled = kHeaderSize;
    // The translator fills every row, so the bits need no clearing first.
    fStatus = AcceptHeader(BBitmap::Contents::Undefined);
    // Still null when AcceptHeader refused the header or ran out of memory.
    return fBitmap;
}

void BBitmapStream::EndDirectWrite(bool complete)
{
    if (fBitmap == nullptr || fStatus != B_OK)
        return;
    if (complete) {
        // The pixels bypassed WriteData, so the whole range is recorded here; without it
        // DetachBitmap would refuse.
        MarkWritten(0, fHeader.dataSize);
        // Leaves the position where writing the same bytes in sequence would have left it.
        fPosition = Size();
        return;
    }
    // A partly decoded picture is dropped, and the error status keeps the stream from taking
    // another.
    delete fBitmap;
    fBitmap = nullptr;
    fStatus = B_ERROR;
}

status_t BBitmapStream::AdoptBitmap(BBitmap* bitmap)
{
    // Ownership passes on entry: each refusal below deletes the bitmap, so the caller must not
    // touch it after an error.
    if (bitmap == nullptr || !bitmap->IsValid()) {
        delete bitmap;
        return B_BAD_VALUE;
    }
    if (fStatus != B_OK || fHeaderFilled != 0 || fBitmap != nullptr) {
        delete bitmap;
        return B_NOT_ALLOWED;
    }
    const BRect bounds = bitmap->Bounds();
    if (!pellorin::translation::FitsLimits(PixelsUpTo(bounds.right), PixelsUpTo(bounds.bottom))) {
        delete bitmap;
        return B_BAD_VALUE;
    }
    fBitmap = bitmap;
    fHeader = TranslatorBitmap{
        B_TRANSLATOR_BITMAP, bounds, uint32(bitmap->BytesPerRow()), bitmap->ColorSpace(), uint32(bitmap->BitsLength())};
    fHeaderFilled = kHeaderSize;
    MarkWritten(0, fHeader.dataSize);
    fPosition = Size();
    return B_OK;
}

status_t BBitmapStream::AcceptHeader(BBitmap::Contents contents)
{
    const TranslatorBitmap& header = fHeader;
    const BRect& bounds = header.bounds;
    const uint64 width = PixelsUpTo(bounds.right);
    const uint64 height = PixelsUpTo(bounds.bottom);
    const uint64 bytesPerPixel = bytes_per_pixel(header.colors);
    // The header may come from outside, so its fields must agree before anything is allocated. At
    // 4 bytes per pixel, a 3 by 2 picture needs rowBytes of at least 12, and with exactly 12 a
    // dataSize of 24. The 64-bit product keeps a large rowBytes from wrapping round to a matching
    // size.
    if (header.magic != B_TRANSLATOR_BITMAP || bounds.left != 0 || bounds.top != 0
        || !pellorin::translation::FitsLimits(width, height) || bytesPerPixel == 0
        || header.rowBytes < width * bytesPerPixel || uint64(header.rowBytes) * height != header.dataSize)
        return B_BAD_VALUE;
    auto* bitmap = new (std::nothrow) BBitmap(bounds, header.colors, contents);
    if (bitmap == nullptr || bitmap->InitCheck() != B_OK) {
        delete bitmap;
        return B_NO_MEMORY;
    }
    fBitmap = bitmap;
    return B_OK;
}

ssize_t BBitmapStream::WriteData(uint64 offset, const uint8* bytes, size_t size)
{
    // Comparing with the space left avoids overflow in offset + size. A write past the end is
    // refused whole, whereas ReadData shortens a read.
    if (offset > fHeader.dataSize || size > fHeader.dataSize - offset)
        return B_BAD_VALUE;
    auto* bits = static_cast<uint8*>(fBitmap->Bits());
    const uint64 rowBytes = fHeader.rowBytes;
    const uint64 bitmapRowBytes = uint64(fBitmap->BytesPerRow());
    if (rowBytes == bitmapRowBytes) {
        memcpy(bits + offset, bytes, size);
    } else {
        // Rows laid out differently from the bitmap's: copy each row's pixels, drop padding.
        const uint64 used = std::min(rowBytes, bitmapRowBytes);
        // With stream rows of 10 bytes and bitmap rows of 12, offset 25 is row 2, column 5: it
        // goes to byte 29 of the bitmap, and at most 5 bytes are copied before the next row.
        for (uint64 at = offset, end = offset + size; at < end;) {
            const uint64 row = at / rowBytes;
            const uint64 column = at % rowBytes;
            const uint64 count = std::min(end - at, rowBytes - column);
            if (column < used)
                memcpy(bits + row * bitmapRowBytes + column, bytes + (at - offset), std::min(count, used - column));
            at += count;
        }
    }
    // Skipped padding counts as written too, since Complete() measures stream bytes rather than
    // bitmap bytes.
    MarkWritten(offset, offset + size);
    return ssize_t(size);
}

ssize_t BBitmapStream::ReadData(uint64 offset, uint8* bytes, size_t size) const
{
    if (offset >= fHeader.dataSize)
        return 0;
    size = size_t(std::min<uint64>(size, fHeader.dataSize - offset));
    const auto* bits = static_cast<const uint8*>(fBitmap->Bits());
    const uint64 rowBytes = fHeader.rowBytes;
    const uint64 bitmapRowBytes = uint64(fBitmap->BytesPerRow());
    if (rowBytes == bitmapRowBytes) {
        memcpy(bytes, bits + offset, size);
        return ssize_t(size);
    }
    const uint64 used = std::min(rowBytes, bitmapRowBytes);
    for (uint64 at = offset, end = offset + size; at < end;) {
        const uint64 row = at / rowBytes;
        const uint64 column = at % rowBytes;
        const uint64 count = std::min(end - at, rowBytes - column);
        uint8* target = bytes + (at - offset);
        // Padding the bitmap lacks reads as zeros. With stream rows of 16, bitmap rows of 12 and
        // column 10, 2 of the remaining 6 bytes are copied and 4 cleared.
        const uint64 copied = column < used ? std::min(count, used - column) : 0;
        memcpy(target, bits + row * bitmapRowBytes + column, copied);
        memset(target + copied, 0, count - copied);
        at += count;
    }
    return ssize_t(size);
}

void BBitmapStream::MarkWritten(uint64 begin, uint64 end)
{
    if (begin >= end)
        return;
    // Keep the ranges sorted and merged; a writer going front to back keeps exactly one.
    auto it = std::lower_bound(fWritten.begin(), fWritten.end(), std::make_pair(begin, begin));
    // Only one earlier range needs checking, because stored ranges never touch. Adding 10 to 20
    // between 0 to 10 and 20 to 30 steps back to the first, absorbs both and leaves 0 to 30.
    if (it != fWritten.begin() && std::prev(it)->second >= begin)
        --it;
    auto last = it;
    while (last != fWritten.end() && last->first <= end) {
        begin = std::min(begin, last->first);
        end = std::max(end, last->second);
        ++last;
    }
    it = fWritten.erase(it, last);
    fWritten.insert(it, {begin, end});
}

bool BBitmapStream::Complete() const
{
    // Ends are exclusive, so full coverage is one range from 0 to dataSize.
    return fWritten.size() == 1 && fWritten.front().first == 0 && fWritten.front().second == fHeader.dataSize;
}
