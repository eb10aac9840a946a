// A stream read a byte at a time from a reader's buffers, for the looks at a file's
// structure that go before a decoder (the byte-by-byte reading of a loader's header, a
// walk over a JPEG's markers).
#pragma once

#include <algorithm>
#include <cstdio>
#include <span>

#include "SupportDefs.h"
#include "translation/StreamReader.h"

namespace pellorin::translation {

class SourceBytes {
public:
    explicit SourceBytes(StreamReader& source) : fSource(source) {}

    // The next byte; EOF at the end.
    int Get()
    {
        if (fNext == fChunk.size()) {
            fChunk = fSource.Next();
            fNext = 0;
            if (fChunk.empty())
                return EOF;
        }
        return fChunk[fNext++];
    }

    // Passes over count bytes; false when the source ends first.
    bool Skip(uint64 count)
    {
        const uint64 here = std::min<uint64>(count, fChunk.size() - fNext);
        fNext += size_t(here);
        return here == count || fSource.Skip(count - here);
    }

private:
    StreamReader& fSource;
    std::span<const uint8> fChunk;
    size_t fNext = 0;
};

}   // namespace pellorin::translation
