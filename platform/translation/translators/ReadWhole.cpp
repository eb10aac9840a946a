#include "ReadWhole.h"

#include <algorithm>
#include <new>

#include "translation/StreamReader.h"

namespace pellorin::translation {

bool ReadWhole(StreamReader& source, std::unique_ptr<uint8[]>& data, size_t& size)
{
    size = 0;
    size_t capacity = 0;
    for (std::span<const uint8> bytes = source.Next(); !bytes.empty(); bytes = source.Next()) {
        if (size + bytes.size() > capacity) {
            capacity = std::max(capacity * 2, size + bytes.size());
            std::unique_ptr<uint8[]> grown(new (std::nothrow) uint8[capacity]);
            if (!grown)
                return false;
            std::copy(data.get(), data.get() + size, grown.get());
            data = std::move(grown);
        }
        std::copy(bytes.begin(), bytes.end(), data.get() + size);
        size += bytes.size();
    }
    return source.Error() == B_OK;
}

}   // namespace pellorin::translation
