// HEIF's and AVIF's claims on content, read from the file-type box (ftyp) that opens it,
// without libheif or libavif: the viewer identifies with these, and the decoder process
// decodes what they claim, so both claim the same files. HEIF claims what libheif 1.15
// calls its own or maybe its own (the major brand heic, heix, avif or mif1); AVIF claims
// what libavif's avifPeekCompatibleFileType does (a whole, well-formed box whose major or
// compatible brands hold avif or avis).
#pragma once

#include <span>

#include "TranslationDefs.h"

namespace pellorin::translation {

bool IdentifyHeif(std::span<const uint8> head, translator_info& info);
bool IdentifyAvif(std::span<const uint8> head, translator_info& info);

}   // namespace pellorin::translation
