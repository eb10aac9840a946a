// A picture's colour space, as its file describes it: an embedded ICC profile (versions 2
// and 4), or the primaries and transfer curve of a PNG's gAMA and cHRM, of a cICP chunk or
// of a HEIF nclx box. Made on the decoding thread and owned by its maker.
#pragma once

#include <memory>
#include <span>

#include "SupportDefs.h"

namespace pellorin::translation {

// Larger than any profile a camera, an editor or a press writes (a CMYK press profile
// with fine tables is a few MB); a bigger one is treated as damaged.
inline constexpr size_t kMaxProfileBytes = size_t(8) << 20;

enum class ColourModel { Rgb, Gray, Cmyk, Other };

struct Chromaticity {
    double x = 0, y = 0;
};

class ColourProfile {
public:
    ~ColourProfile();
    ColourProfile(const ColourProfile&) = delete;
    ColourProfile& operator=(const ColourProfile&) = delete;

    // nullptr for bytes that are not a whole, usable ICC profile: shorter than its header
    // declares, larger than kMaxProfileBytes, of a class or colour space a picture cannot
    // have, with transform tables out of all proportion (ProfileWorkFits), or rejected by
    // lcms. Only the bytes given are read.
    static std::unique_ptr<ColourProfile> FromIcc(std::span<const uint8> bytes);
    // An RGB space from its white point and primaries and a pure power transfer:
    // decoded = encoded ^ gamma. nullptr for values that do not make a space.
    static std::unique_ptr<ColourProfile> FromPrimaries(
        Chromaticity white, Chromaticity red, Chromaticity green, Chromaticity blue, double gamma);
    // A space from ITU-T H.273 code points (cICP, nclx). nullptr when the primaries or the
    // transfer is one this does not model (PQ and HLG among them); the caller then shows
    // the samples as sRGB.
    static std::unique_ptr<ColourProfile> FromCodePoints(int primaries, int transfer);
    // The sRGB space, for targets.
    static std::unique_ptr<ColourProfile> Srgb();

    ColourModel Model() const { return fModel; }
    // True when the space is sRGB in fact: its colorants and its curves, not its name.
    bool IsSrgb() const { return fIsSrgb; }
    void* Handle() const { return fProfile; }   // lcms's cmsHPROFILE, owned by this

private:
    explicit ColourProfile(void* profile);
    static std::unique_ptr<ColourProfile> Adopt(void* profile);

    void* fProfile;
    ColourModel fModel = ColourModel::Other;
    bool fIsSrgb = false;
};

}   // namespace pellorin::translation
