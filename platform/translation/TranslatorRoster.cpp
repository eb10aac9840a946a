#include "TranslatorRoster.h"

#include <mutex>

#include "BitmapStream.h"
#include "BitmapWriter.h"
#include "DecodeApart.h"
#include "Limits.h"
#include "StreamReader.h"
#include "Translator.h"

using pellorin::translation::BitmapWriter;
using pellorin::translation::DecodeApart;
using pellorin::translation::Decoded;
using pellorin::translation::DecodesApart;
using pellorin::translation::StreamReader;
using pellorin::translation::TranslatorTable;

namespace {

std::mutex sDefaultLock;
BTranslatorRoster* sDefault = nullptr;

bool WantsBitmap(uint32 wantType)
{
    return wantType == 0 || wantType == B_TRANSLATOR_BITMAP;
}

// Reads the first bytes of the content for the sniffs. The count, or the stream's error.
ssize_t ReadHead(BPositionIO& source, uint8* head, size_t size)
{
    size_t done = 0;
    // ReadAt may return less than asked, so reading goes on until the head is full or the stream
    // ends. A stream of 1000 bytes gives 1000, then 0, and the result is 1000.
    while (done < size) {
        const ssize_t got = source.ReadAt(off_t(done), head + done, size - done);
        if (got < 0)
            return got;
        if (got == 0)
            break;
        done += size_t(got);
    }
    return ssize_t(done);
}

// The id (index + 1) of the first translator from `first` on that claims the head, or 0.
translator_id Claimant(std::span<const uint8> head, size_t first, translator_info& info)
{
    const auto table = TranslatorTable();
    for (size_t i = first; i < table.size(); i++) {
        // Cleared for each sniff, so fields set by one that then declined cannot show up in
        // another's answer.
        info = translator_info{};
        if (table[i]->identify(head, info)) {
            info.translator = translator_id(i + 1);
            info.group = B_TRANSLATOR_BITMAP;
            return info.translator;
        }
    }
    return 0;
}

// Decodes with one translator; NotMine comes back as B_NO_TRANSLATOR.
status_t Decode(translator_id id, std::span<const uint8> head, BPositionIO& source, BPositionIO& destination)
{
    StreamReader reader(source);
    BitmapWriter writer(destination);
    switch (TranslatorTable()[id - 1]->decode(head, reader, writer)) {
    case Decoded::Success:
        return writer.Finish();
    case Decoded::NotMine:
        return B_NO_TRANSLATOR;
    case Decoded::Broken:
        break;
    }
    if (writer.Error() != B_OK)
        return writer.Error();
    return reader.Error() != B_OK ? reader.Error() : B_ILLEGAL_DATA;
}

// Refuses a stream too long to be a picture before anything reads it.
status_t CheckLength(BPositionIO& source)
{
    off_t size = 0;
    // A stream that cannot tell its size passes; the reader's default window still bounds the
    // decode.
    if (source.GetSize(&size) == B_OK && size > pellorin::translation::kMaxSourceBytes)
        return B_ILLEGAL_DATA;
    return B_OK;
}

}   // namespace

BTranslatorRoster* BTranslatorRoster::Default()
{
    std::lock_guard lock(sDefaultLock);
    if (sDefault == nullptr)
        sDefault = new BTranslatorRoster();
    return sDefault;
}

BTranslatorRoster::BTranslatorRoster() = default;

BTranslatorRoster::~BTranslatorRoster()
{
    std::lock_guard lock(sDefaultLock);
    if (sDefault == this)
        sDefault = nullptr;
}

status_t BTranslatorRoster::Translate(BPositionIO* source, const translator_info* info, BMessage*,
    BPositionIO* destination, uint32 wantType, uint32, const char*)
{
    if (source == nullptr || destination == nullptr)
        return B_BAD_VALUE;
    if (!WantsBitmap(wantType))
        return B_NO_TRANSLATOR;
    if (const status_t status = CheckLength(*source); status != B_OK)
        return status;
    uint8 bytes[pellorin::translation::kSniffBytes];
    const ssize_t length = ReadHead(*source, bytes, sizeof(bytes));
    if (length < 0)
        return status_t(length);
    const std::span<const uint8> head(bytes, size_t(length));
    translator_info found;
    if (info != nullptr && (info->translator == 0 || info->translator > TranslatorTable().size()))
        return B_NO_TRANSLATOR;
    if (info == nullptr && Claimant(head, 0, found) == 0)
        return B_NO_TRANSLATOR;
    // Content that some translator claims is decoded in the decoder process when the
    // program uses one; that process decodes with this roster, in its own process.
    auto* bitmaps = dynamic_cast<BBitmapStream*>(destination);
    status_t apart = B_OK;
    if (bitmaps != nullptr && DecodesApart()
        && DecodeApart(*source, info != nullptr ? info->translator : 0, *bitmaps, apart))
        return apart;
    if (info != nullptr)
        return Decode(info->translator, head, *source, *destination);
    // A translator that finds the content is not its own after all passes it to the next
    // one that claims it.
    for (translator_id id = Claimant(head, 0, found); id != 0; id = Claimant(head, id, found)) {
        const status_t status = Decode(id, head, *source, *destination);
        if (status != B_NO_TRANSLATOR)
            return status;
    }
    return B_NO_TRANSLATOR;
}

status_t BTranslatorRoster::Identify(
    BPositionIO* source, BMessage*, translator_info* info, uint32, const char*, uint32 wantType)
{
    if (source == nullptr || info == nullptr)
        return B_BAD_VALUE;
    if (!WantsBitmap(wantType))
        return B_NO_TRANSLATOR;
    uint8 head[pellorin::translation::kSniffBytes];
    const ssize_t length = ReadHead(*source, head, sizeof(head));
    if (length < 0)
        return status_t(length);
    translator_info found;
    if (Claimant({head, size_t(length)}, 0, found) == 0)
        return B_NO_TRANSLATOR;
    *info = found;
    return B_OK;
}
