// An HEVC decoder for libheif that decodes one picture with libde265 on several threads,
// where libheif's own decodes on one: libde265 shares the rows of a stream coded with
// wavefronts, tiles or slices among them. libheif uses it when a decode names it.
#pragma once

namespace pellorin::translation {

// Registers the decoder with libheif, once; call after heif_init.
void RegisterHevcDecoder();

// The name that heif_decoding_options::decoder_id takes to pick the decoder.
inline constexpr const char* kHevcDecoderId = "pellorin-libde265-threads";

// While it lives, the decoders made on the thread that made it decode on threads of their
// own, one per core; elsewhere they keep one. libheif makes an untiled picture's decoder on
// the thread that asks for the picture, and the decoders of a grid's tiles on threads of
// its own, which so keep one each: the tiles already decode side by side.
class HevcThreadsHere {
public:
    HevcThreadsHere();
    ~HevcThreadsHere();
    HevcThreadsHere(const HevcThreadsHere&) = delete;
    HevcThreadsHere& operator=(const HevcThreadsHere&) = delete;
};

}   // namespace pellorin::translation
