// The colour space pictures are converted to: the screen's, as the host publishes it, or
// sRGB while it publishes none. Set by the host on its thread, read by decoders on theirs.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "SupportDefs.h"

namespace pellorin::translation {

class ColourProfile;

// Takes the ICC profile of the screen (copied; empty, or a profile that cannot be used as
// a target, means sRGB). Any thread; decodes already under way keep the target they had.
void SetDisplayProfile(std::span<const uint8> icc);
// The target for the next decode; nullptr when it is sRGB. Any thread.
std::shared_ptr<const ColourProfile> DisplayProfile();
// The ICC bytes of that target; nullptr when it is sRGB. Any thread.
std::shared_ptr<const std::vector<uint8>> DisplayProfileBytes();

}   // namespace pellorin::translation
