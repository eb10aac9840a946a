// The interface of a built-in translator, and the ordered table of them. A translator is a
// pair of functions: a cheap sniff of the first bytes, and a decode into a BitmapWriter.
#pragma once

#include <span>

#include "SupportDefs.h"
#include "TranslationDefs.h"

namespace pellorin::translation {

class BitmapWriter;
class StreamReader;

// What a decode made of content that its sniff claimed.
enum class Decoded {
    Success,   // the picture is in the writer, ready for Finish()
    Broken,   // the content is this translator's but cannot be shown: no other is tried
    NotMine,   // a closer look showed the content is not this translator's: try the next
};

// How many first bytes a sniff is given (fewer when the stream is shorter).
inline constexpr size_t kSniffBytes = 4096;

struct Translator {
    // Claims the content from its first bytes without decoding; when it does, fills the
    // type, name, MIME, quality and capability of info. Any thread.
    bool (*identify)(std::span<const uint8> head, translator_info& info);
    // Decodes from the reader's start into out; head holds the first bytes, as identify saw
    // them. Returns NotMine only before it has begun a picture in out. Any thread; every
    // resource is released before it returns.
    Decoded (*decode)(std::span<const uint8> head, StreamReader& source, BitmapWriter& out);
};

// Every built-in translator, most specific first; a translator's id is its index + 1.
std::span<const Translator* const> TranslatorTable();

}   // namespace pellorin::translation
