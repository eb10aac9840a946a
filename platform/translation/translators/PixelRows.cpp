#include "PixelRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pellorin::translation {

namespace {

#if defined(__SSE2__)
// Four pixels at a time, each channel widened to 16 bits: the same rounding as
// MultiplyAlpha, three times faster than a pixel at a time. Returns how many it did.
size_t RgbaToPremultipliedBgraFours(const uint8* source, uint8* target, size_t count)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(128);
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    size_t done = 0;
    for (; done + 4 <= count; done += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 4 * done));
        __m128i pairs[2] = {_mm_unpacklo_epi8(four, zero), _mm_unpackhi_epi8(four, zero)};
        for (__m128i& pair : pairs) {
            // R, G, B, A lanes to B, G, R, A, and each pixel's alpha in all four of its lanes.
            constexpr int kToBgra = _MM_SHUFFLE(3, 0, 1, 2);
            const __m128i bgra = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pair, kToBgra), kToBgra);
            const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pair, 0xFF), 0xFF);
            const __m128i t = _mm_add_epi16(_mm_mullo_epi16(bgra, a), half);
            pair = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        }
        const __m128i product = _mm_packus_epi16(pairs[0], pairs[1]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + 4 * done),
            _mm_or_si128(_mm_andnot_si128(alpha, product), _mm_and_si128(alpha, four)));
    }
    return done;
}
#else
size_t RgbaToPremultipliedBgraFours(const uint8*, uint8*, size_t)
{
    return 0;
}
#endif

}   // namespace

void RgbaToPremultipliedBgra(const uint8* source, uint8* target, size_t count)
{
    const size_t done = RgbaToPremultipliedBgraFours(source, target, count);
    source += 4 * done;
    target += 4 * done;
    for (size_t i = done; i < count; i++, source += 4, target += 4) {
        const uint32 r = source[0], g = source[1], b = source[2], a = source[3];
        target[0] = MultiplyAlpha(b, a);
        target[1] = MultiplyAlpha(g, a);
        target[2] = MultiplyAlpha(r, a);
        target[3] = uint8(a);
    }
}

void RgbToBgrx(const uint8* source, uint8* target, size_t count)
{
    for (size_t i = 0; i < count; i++, source += 3, target += 4) {
        target[0] = source[2];
        target[1] = source[1];
        target[2] = source[0];
        target[3] = 255;
    }
}

}   // namespace pellorin::translation
