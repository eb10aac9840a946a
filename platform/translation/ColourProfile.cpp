/*
 * Builds or opens lcms profiles and wraps them with two facts worked out once: the colour model,
 * and whether the space is really sRGB. The public factories check their input, obtain an lcms
 * handle and pass it to Adopt, which owns it from then on and yields nullptr if it is null or of
 * an unsupported model. The sRGB test compares colorants and curves with a reference built on
 * first use and shared afterwards.
 */
#include "ColourProfile.h"

#include <lcms2.h>

#include <cmath>
#include <cstring>

#include "ProfileWork.h"
#include "translators/BigEndian.h"

namespace pellorin::translation {

namespace {

constexpr size_t kIccHeaderBytes = 128;

// Decodes one sRGB value in 0 to 1 to linear light: a straight line near black, a power curve
// above it.
double SrgbToLinear(double v)
{
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// The colorants of sRGB adapted to the profile connection space's D50, as lcms builds them.
struct SrgbColorants {
    cmsCIEXYZ red, green, blue;
};

const SrgbColorants& ReferenceColorants()
{
    // A local static is initialised once even when several threads arrive together.
    static const SrgbColorants colorants = [] {
        SrgbColorants found{};
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        // The tag pointers refer to memory owned by the profile, so the values are copied before
        // it is closed.
        found.red = *static_cast<const cmsCIEXYZ*>(cmsReadTag(srgb, cmsSigRedColorantTag));
        found.green = *static_cast<const cmsCIEXYZ*>(cmsReadTag(srgb, cmsSigGreenColorantTag));
        found.blue = *static_cast<const cmsCIEXYZ*>(cmsReadTag(srgb, cmsSigBlueColorantTag));
        cmsCloseProfile(srgb);
        return found;
    }();
    return colorants;
}

bool Near(const cmsCIEXYZ* found, const cmsCIEXYZ& expected)
{
    constexpr double kTolerance = 0.003;   // what different writers' rounding of sRGB amounts to
    // cmsReadTag returns null for a missing tag, which counts as no match.
    return found != nullptr && std::fabs(found->X - expected.X) < kTolerance
        && std::fabs(found->Y - expected.Y) < kTolerance && std::fabs(found->Z - expected.Z) < kTolerance;
}

bool IsSrgbCurve(const cmsToneCurve* curve)
{
    if (curve == nullptr)
        return false;
    constexpr int kSteps = 64;
    constexpr double kTolerance = 0.5 / 255;   // half a level of an 8-bit picture
    // Samples 65 points, both ends included, and one point off by more than about 0.002 is enough
    // to reject the curve.
    for (int i = 0; i <= kSteps; i++) {
        const double v = double(i) / kSteps;
        if (std::fabs(cmsEvalToneCurveFloat(curve, cmsFloat32Number(v)) - SrgbToLinear(v)) > kTolerance)
            return false;
    }
    return true;
}

// A matrix and curves equal to sRGB's, with no table that lcms would prefer for the
// perceptual intent, describe sRGB whatever the profile calls itself.
bool DescribesSrgb(cmsHPROFILE profile)
{
    // This comes first because the tags read below describe only RGB matrix profiles.
    if (cmsGetColorSpace(profile) != cmsSigRgbData || cmsIsTag(profile, cmsSigAToB0Tag))
        return false;
    const SrgbColorants& srgb = ReferenceColorants();
    return Near(static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, cmsSigRedColorantTag)), srgb.red)
        && Near(static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, cmsSigGreenColorantTag)), srgb.green)
        && Near(static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, cmsSigBlueColorantTag)), srgb.blue)
        && IsSrgbCurve(static_cast<const cmsToneCurve*>(cmsReadTag(profile, cmsSigRedTRCTag)))
        && IsSrgbCurve(static_cast<const cmsToneCurve*>(cmsReadTag(profile, cmsSigGreenTRCTag)))
        && IsSrgbCurve(static_cast<const cmsToneCurve*>(cmsReadTag(profile, cmsSigBlueTRCTag)));
}

ColourModel ModelOf(cmsHPROFILE profile)
{
    switch (cmsGetColorSpace(profile)) {
    case cmsSigRgbData:
        return ColourModel::Rgb;
    case cmsSigGrayData:
        return ColourModel::Gray;
    case cmsSigCmykData:
        return ColourModel::Cmyk;
    default:
        return ColourModel::Other;
    }
}

bool IsChromaticity(Chromaticity c)
{
    // The strict bounds also refuse NaN, and they keep y from being zero, by which xy coordinates
    // are divided.
    return c.x > 0 && c.x < 1 && c.y > 0 && c.y < 1;
}

struct CodePointPrimaries {
    int code;
    Chromaticity white, red, green, blue;
};

constexpr Chromaticity kD65 = {0.3127, 0.3290};

// ITU-T H.273 colour primaries.
constexpr CodePointPrimaries kPrimaries[] = {
    {1, kD65, {0.640, 0.330}, {0.300, 0.600}, {0.150, 0.060}},   // BT.709, sRGB
    {4, {0.310, 0.316}, {0.67, 0.33}, {0.21, 0.71}, {0.14, 0.08}},   // BT.470 M
    {5, kD65, {0.640, 0.330}, {0.290, 0.600}, {0.150, 0.060}},   // BT.601 625
    {6, kD65, {0.630, 0.340}, {0.310, 0.595}, {0.155, 0.070}},   // BT.601 525
    {7, kD65, {0.630, 0.340}, {0.310, 0.595}, {0.155, 0.070}},   // SMPTE 240M
    {9, kD65, {0.708, 0.292}, {0.170, 0.797}, {0.131, 0.046}},   // BT.2020
    {11, {0.314, 0.351}, {0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}},   // DCI P3
    {12, kD65, {0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}},   // Display P3
};

// Unlisted parameters are zero; a type 1 curve uses just the first, its exponent.
struct Curve {
    int type;   // lcms's parametric curve type
    double parameters[5];
};

// For type 4 the order is g, a, b, c, d: (a * v + b) ^ g from d upwards, c * v below it. These
// values give the same curve as SrgbToLinear.
constexpr Curve kSrgbCurve = {4, {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045}};
// The inverse of the BT.709 encoding, whose straight part ends at 0.081: there 0.081 / 4.5 gives
// 0.018 of linear light.
constexpr Curve kBt709Curve = {4, {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081}};
constexpr Curve kGamma22 = {1, {2.2}};
constexpr Curve kGamma28 = {1, {2.8}};
constexpr Curve kLinear = {1, {1.0}};

// The decoding curve of an H.273 transfer characteristic, or nullptr.
const Curve* TransferCurve(int transfer)
{
    switch (transfer) {
    case 2:   // unspecified: what an untagged picture is taken to be
    case 13:
        return &kSrgbCurve;
    case 1:
    case 6:
    case 14:
    case 15:   // BT.709 and its relatives
        return &kBt709Curve;
    case 4:
        return &kGamma22;
    case 5:
        return &kGamma28;
    case 8:
        return &kLinear;
    default:
        return nullptr;
    }
}

// Takes over the curve and frees it, so callers can pass a newly built one directly, null
// included.
void* MakeRgb(const Chromaticity& white, const Chromaticity (&primaries)[3], cmsToneCurve* curve)
{
    if (curve == nullptr)
        return nullptr;
    const cmsCIExyY whitePoint = {white.x, white.y, 1.0};
    const cmsCIExyYTRIPLE triple = {{primaries[0].x, primaries[0].y, 1.0}, {primaries[1].x, primaries[1].y, 1.0},
        {primaries[2].x, primaries[2].y, 1.0}};
    // One curve serves all three channels. lcms stores its own copies in the profile, so it is
    // freed once, straight after.
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&whitePoint, &triple, curves);
    cmsFreeToneCurve(curve);
    return profile;
}

}   // namespace

ColourProfile::ColourProfile(void* profile) : fProfile(profile)
{
    fModel = ModelOf(fProfile);
    fIsSrgb = DescribesSrgb(fProfile);
}

ColourProfile::~ColourProfile()
{
    cmsCloseProfile(fProfile);
}

std::unique_ptr<ColourProfile> ColourProfile::Adopt(void* profile)
{
    if (profile == nullptr)
        return nullptr;
    // Wrapped before the model is checked, so that a refused profile is closed by the destructor.
    std::unique_ptr<ColourProfile> adopted(new ColourProfile(profile));
    if (adopted->fModel == ColourModel::Other)
        return nullptr;
    return adopted;
}

std::unique_ptr<ColourProfile> ColourProfile::FromIcc(std::span<const uint8> bytes)
{
    // The header is followed by a four-byte tag count, so 132 bytes is the least that can be a
    // profile. Checking this first keeps the fixed offsets read below inside the span.
    if (bytes.size() < kIccHeaderBytes + 4 || bytes.size() > kMaxProfileBytes)
        return nullptr;
    // The header's own length bounds what is read; padding after it is ignored.
    const uint32 declared = Big32(bytes.data());
    // A declared length of 3000 passes in a span of 3004 bytes and fails in one of 2900. The four
    // letters at offset 36 are the signature that ICC profiles carry.
    if (declared < kIccHeaderBytes + 4 || declared > bytes.size() || memcmp(bytes.data() + 36, "acsp", 4) != 0)
        return nullptr;
    const uint32 deviceClass = Big32(bytes.data() + 12);
    // Device links, abstract profiles and named-colour profiles are turned away here.
    if (deviceClass != cmsSigInputClass && deviceClass != cmsSigDisplayClass && deviceClass != cmsSigOutputClass
        && deviceClass != cmsSigColorSpaceClass)
        return nullptr;
    // Done before lcms opens the profile, so oversized tables are refused before lcms does any
    // work on them.
    if (!ProfileWorkFits(bytes.first(declared)))
        return nullptr;
    return Adopt(cmsOpenProfileFromMem(bytes.data(), declared));
}

std::unique_ptr<ColourProfile> ColourProfile::FromPrimaries(
    Chromaticity white, Chromaticity red, Chromaticity green, Chromaticity blue, double gamma)
{
    // Written as a negated range so that a NaN gamma is refused; 0.2 and 5 themselves are refused
    // too.
    if (!IsChromaticity(white) || !IsChromaticity(red) || !IsChromaticity(green) || !IsChromaticity(blue)
        || !(gamma > 0.2 && gamma < 5))
        return nullptr;
    return Adopt(MakeRgb(white, {red, green, blue}, cmsBuildGamma(nullptr, gamma)));
}

std::unique_ptr<ColourProfile> ColourProfile::FromCodePoints(int primaries, int transfer)
{
    if (primaries == 2)
        primaries = 1;   // unspecified: taken as sRGB's, as for an untagged picture
    const CodePointPrimaries* found = nullptr;
    for (const CodePointPrimaries& candidate : kPrimaries) {
        if (candidate.code == primaries)
            found = &candidate;
    }
    const Curve* curve = TransferCurve(transfer);
    // Both halves must be known. Primaries 12 with transfer 13 give Display P3 with the sRGB
    // curve, while primaries 9 with transfer 16 give nullptr because no curve is listed for 16.
    if (found == nullptr || curve == nullptr)
        return nullptr;
    return Adopt(MakeRgb(found->white, {found->red, found->green, found->blue},
        cmsBuildParametricToneCurve(nullptr, curve->type, curve->parameters)));
}

std::unique_ptr<ColourProfile> ColourProfile::Srgb()
{
    return Adopt(cmsCreate_sRGBProfile());
}

}   // namespace pellorin::translation
