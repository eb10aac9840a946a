#include "ProfileWork.h"

#include <cstring>
#include <vector>

#include "translators/BigEndian.h"

namespace pellorin::translation {

namespace {

constexpr size_t kTagTable = 128;

struct Work {
    uint64 stages = 0;
    uint64 gridEntries = 0;
};

bool TypeIs(std::span<const uint8> data, const char* type)
{
    return data.size() >= 4 && memcmp(data.data(), type, 4) == 0;
}

// Grid entries of a lookup grid with points along each of its dimensions, of outputs
// values a point; saturates rather than overflows.
uint64 GridEntries(std::span<const uint8> points, uint32 outputs)
{
    uint64 entries = outputs;
    for (const uint8 along : points) {
        entries *= along;
        if (entries > kMaxProfileGridEntries)
            return kMaxProfileGridEntries + 1;
    }
    return entries;
}

// The elements of a multi-process element table (mpet): each a stage, a CLUT element's
// grid counted too.
void CountElements(std::span<const uint8> tag, Work& work)
{
    if (tag.size() < 16)
        return;
    const uint32 count = Big32(tag.data() + 12);
    work.stages += count;
    for (uint64 i = 0; i < count && work.stages <= kMaxProfileStages; i++) {
        const size_t entry = 16 + size_t(i) * 8;
        if (entry + 8 > tag.size())
            return;
        const uint32 offset = Big32(tag.data() + entry);
        if (offset > tag.size() || tag.size() - offset < 28)
            continue;
        const uint8* element = tag.data() + offset;
        const uint32 inputs = Big16(element + 8), outputs = Big16(element + 10);
        if (memcmp(element, "clut", 4) == 0 && inputs <= 16)
            work.gridEntries += GridEntries({element + 12, inputs}, outputs);
    }
}

// A lutAtoB or lutBtoA table (mAB, mBA): its curves, matrix and grid, the grid counted.
void CountAtoB(std::span<const uint8> tag, Work& work)
{
    if (tag.size() < 32)
        return;
    work.stages += 5;
    const uint32 inputs = tag[8], outputs = tag[9];
    const uint32 offset = Big32(tag.data() + 24);
    if (offset != 0 && offset <= tag.size() && tag.size() - offset >= 16 && inputs <= 16)
        work.gridEntries += GridEntries(tag.subspan(offset, inputs), outputs);
}

// A lut8 or lut16 table (mft1, mft2): its curves, matrix and grid of one size along each
// input.
void CountLut(std::span<const uint8> tag, Work& work)
{
    if (tag.size() < 12)
        return;
    work.stages += 4;
    const uint32 inputs = tag[8], outputs = tag[9];
    if (inputs <= 16)
        work.gridEntries += GridEntries(std::vector<uint8>(inputs, tag[10]), outputs);
}

}   // namespace

bool ProfileWorkFits(std::span<const uint8> profile)
{
    if (profile.size() < kTagTable + 4)
        return true;
    const uint32 tags = Big32(profile.data() + kTagTable);
    Work work;
    for (uint64 i = 0; i < tags; i++) {
        const size_t entry = kTagTable + 4 + size_t(i) * 12;
        if (entry + 12 > profile.size())
            break;
        const uint32 offset = Big32(profile.data() + entry + 4), size = Big32(profile.data() + entry + 8);
        if (offset > profile.size() || size > profile.size() - offset)
            continue;
        const std::span<const uint8> tag = profile.subspan(offset, size);
        if (TypeIs(tag, "mpet"))
            CountElements(tag, work);
        else if (TypeIs(tag, "mAB ") || TypeIs(tag, "mBA "))
            CountAtoB(tag, work);
        else if (TypeIs(tag, "mft1") || TypeIs(tag, "mft2"))
            CountLut(tag, work);
        if (work.stages > kMaxProfileStages || work.gridEntries > kMaxProfileGridEntries)
            return false;
    }
    return true;
}

}   // namespace pellorin::translation
