// Linked into the viewer alone: the viewer decodes every picture in the decoder process
// beside it, while the tools and the tests that link the kits decode in their own.
#include "translation/DecodeApart.h"

namespace {

const bool kDecodesApart = (pellorin::translation::UseDecoderProcessBeside(), true);

}   // namespace
