// The conversion of 8-bit pixels between two RGB spaces that are each a matrix and three
// curves (what cameras, editors and most screens describe themselves with), done as lcms
// does it for such spaces without black-point compensation: the source's curves into
// linear light, one 3 x 3 matrix through the connection space, the target's inverse
// curves out. Several times faster than lcms's own 8-bit path. Immutable once made: any
// number of threads may convert with it at once.
#pragma once

#include <memory>
#include <vector>

#include "SupportDefs.h"

namespace pellorin::translation {

class MatrixShaperTransform {
public:
    // From the source profile to the target profile (lcms's cmsHPROFILEs, read only here);
    // nullptr when either is not a matrix-shaper RGB space, or holds tables that lcms would
    // use instead of its matrix.
    static std::unique_ptr<MatrixShaperTransform> Make(void* source, void* target);

    // Converts width 4-byte pixels from in to out (they may be the same): R, G, B in
    // bytes 0 to 2, or B, G, R when bgr. The fourth byte of out is left as it was.
    void ConvertRow(const uint8* in, uint8* out, uint32 width, bool bgr) const;

private:
    MatrixShaperTransform() = default;

    static constexpr int kOutputSteps = 16384;   // of linear light: fine enough in the darks for 8 bits
    float fLinear[3][256] = {};   // per source channel
    float fMatrix[3][3] = {};   // target linear RGB from source linear RGB
    std::vector<uint8> fEncode;   // linear light to the target's 8-bit values, per channel
};

}   // namespace pellorin::translation
