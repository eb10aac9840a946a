// A picture of one colour, written as PNG bytes, for tests that need real pictures on disk.
#pragma once

#include <vector>

#include "SupportDefs.h"

// A width x height PNG, every pixel colour (0xRRGGBB), opaque.
std::vector<uint8> SolidPng(int32 width, int32 height, uint32 colour);
