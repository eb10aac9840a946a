#include "DisplayProfile.h"

#include <mutex>

#include "ColourProfile.h"

namespace pellorin::translation {

namespace {

std::mutex gLock;
std::shared_ptr<const ColourProfile> gTarget;   // guarded by gLock
std::shared_ptr<const std::vector<uint8>> gTargetBytes;   // guarded by gLock

}   // namespace

void SetDisplayProfile(std::span<const uint8> icc)
{
    std::shared_ptr<const ColourProfile> target = ColourProfile::FromIcc(icc);
    // A screen is an RGB device; a screen profile that is sRGB costs pictures nothing.
    if (target && (target->Model() != ColourModel::Rgb || target->IsSrgb()))
        target.reset();
    std::shared_ptr<const std::vector<uint8>> bytes;
    if (target)
        bytes = std::make_shared<const std::vector<uint8>>(icc.begin(), icc.end());
    const std::lock_guard lock(gLock);
    gTarget = std::move(target);
    gTargetBytes = std::move(bytes);
}

std::shared_ptr<const ColourProfile> DisplayProfile()
{
    const std::lock_guard lock(gLock);
    return gTarget;
}

std::shared_ptr<const std::vector<uint8>> DisplayProfileBytes()
{
    const std::lock_guard lock(gLock);
    return gTargetBytes;
}

}   // namespace pellorin::translation
