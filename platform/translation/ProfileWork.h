// A look at the transform tables of an ICC profile before lcms reads them: lcms builds and
// samples every stage of every table a transform uses, so a small profile that chains
// thousands of stages (a multi-process element table can name one element thousands of
// times) or declares vast lookup grids takes minutes before it fails.
#pragma once

#include <span>

#include "SupportDefs.h"

namespace pellorin::translation {

// More stages than any profile an editor, a camera or a press writes: a v4 profile with
// all its A2B, B2A, D2B and B2D tables has a few dozen.
inline constexpr uint32 kMaxProfileStages = 256;
// Lookup grid entries over all tables: a fine CMYK press table (33^4 points of 4 values)
// has 4.7 million.
inline constexpr uint64 kMaxProfileGridEntries = uint64(1) << 24;

// False when the transform tables of profile (a whole ICC profile, its tag table already
// within its bytes or not) hold more than kMaxProfileStages stages or
// kMaxProfileGridEntries grid entries, each table and element counted every time a tag or
// a table refers to it. Tables that cannot be read are left for lcms to judge.
bool ProfileWorkFits(std::span<const uint8> profile);

}   // namespace pellorin::translation
