// Identifies a translator and the format it found.
#pragma once

#include "SupportDefs.h"

typedef uint32 translator_id;

struct translator_info {
    uint32 type;
    translator_id translator;
    uint32 group;
    float quality;
    float capability;
    char name[251];
    char MIME[251];
};
