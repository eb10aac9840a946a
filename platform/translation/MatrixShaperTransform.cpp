#include "MatrixShaperTransform.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>

namespace pellorin::translation {

namespace {

constexpr cmsTagSignature kColorants[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
constexpr cmsTagSignature kCurves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};

// The matrix from linear RGB to the connection space's XYZ, and the curves; false when the
// profile is not a plain matrix-shaper RGB space.
bool ReadMatrixShaper(cmsHPROFILE profile, double (&matrix)[3][3], const cmsToneCurve* (&curves)[3])
{
    if (cmsGetColorSpace(profile) != cmsSigRgbData || cmsGetPCS(profile) != cmsSigXYZData
        || cmsIsTag(profile, cmsSigAToB0Tag) || cmsIsTag(profile, cmsSigBToA0Tag) || cmsIsTag(profile, cmsSigDToB0Tag)
        || cmsIsTag(profile, cmsSigBToD0Tag))
        return false;
    for (int c = 0; c < 3; c++) {
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, kColorants[c]));
        curves[c] = static_cast<const cmsToneCurve*>(cmsReadTag(profile, kCurves[c]));
        if (xyz == nullptr || curves[c] == nullptr)
            return false;
        matrix[0][c] = xyz->X;
        matrix[1][c] = xyz->Y;
        matrix[2][c] = xyz->Z;
    }
    return true;
}

bool Invert(const double (&m)[3][3], double (&inverse)[3][3])
{
    const double determinant = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
        - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (!(std::fabs(determinant) > 1e-9))
        return false;
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            // The cofactor of (c, r), divided by the determinant.
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            inverse[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / determinant;
        }
    }
    return true;
}

}   // namespace

std::unique_ptr<MatrixShaperTransform> MatrixShaperTransform::Make(void* source, void* target)
{
    double sourceMatrix[3][3], targetMatrix[3][3], targetInverse[3][3];
    const cmsToneCurve* sourceCurves[3];
    const cmsToneCurve* targetCurves[3];
    if (!ReadMatrixShaper(source, sourceMatrix, sourceCurves) || !ReadMatrixShaper(target, targetMatrix, targetCurves)
        || !Invert(targetMatrix, targetInverse))
        return nullptr;
    std::unique_ptr<MatrixShaperTransform> transform(new MatrixShaperTransform());
    for (int c = 0; c < 3; c++) {
        for (int v = 0; v < 256; v++)
            transform->fLinear[c][v] = cmsEvalToneCurveFloat(sourceCurves[c], cmsFloat32Number(v / 255.0));
    }
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            double sum = 0;
            for (int k = 0; k < 3; k++)
                sum += targetInverse[r][k] * sourceMatrix[k][c];
            transform->fMatrix[r][c] = float(sum);
        }
    }
    // Linear light rounds to level k between where the target's curve puts k - 0.5 and
    // k + 0.5: 255 evaluations of the forward curve instead of inverting it at every step.
    transform->fEncode.resize(3 * kOutputSteps);
    for (int c = 0; c < 3; c++) {
        uint8* encode = transform->fEncode.data() + size_t(c) * kOutputSteps;
        int level = 0;
        float threshold = cmsEvalToneCurveFloat(targetCurves[c], cmsFloat32Number(0.5 / 255));
        for (int i = 0; i < kOutputSteps; i++) {
            const float linear = float(i) / (kOutputSteps - 1);
            while (level < 255 && linear >= threshold) {
                level++;
                threshold =
                    level < 255 ? cmsEvalToneCurveFloat(targetCurves[c], cmsFloat32Number((level + 0.5) / 255)) : 2.0f;
            }
            encode[i] = uint8(level);
        }
    }
    return transform;
}

void MatrixShaperTransform::ConvertRow(const uint8* in, uint8* out, uint32 width, bool bgr) const
{
    const int red = bgr ? 2 : 0, blue = bgr ? 0 : 2;
    const uint8* encode[3] = {fEncode.data(), fEncode.data() + kOutputSteps, fEncode.data() + 2 * kOutputSteps};
    constexpr float kScale = kOutputSteps - 1;
    // Clamped as integers, which compiles to two branchless instructions. A negative value
    // truncates towards zero instead of rounding, but the clamp takes it to 0 either way.
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): see above; lround would cost a call a channel
    auto index = [](float v) { return std::clamp(int(v * kScale + 0.5f), 0, kOutputSteps - 1); };
    for (uint32 x = 0; x < width; x++, in += 4, out += 4) {
        const float r = fLinear[0][in[red]], g = fLinear[1][in[1]], b = fLinear[2][in[blue]];
        const float outR = fMatrix[0][0] * r + fMatrix[0][1] * g + fMatrix[0][2] * b;
        const float outG = fMatrix[1][0] * r + fMatrix[1][1] * g + fMatrix[1][2] * b;
        const float outB = fMatrix[2][0] * r + fMatrix[2][1] * g + fMatrix[2][2] * b;
        out[red] = encode[0][index(outR)];
        out[1] = encode[1][index(outG)];
        out[blue] = encode[2][index(outB)];
    }
}

}   // namespace pellorin::translation
