/*
 * Zeroes the ids, the flags and every byte of signature.
 */
#include <cstring>

#include "Roster.h"

app_info::app_info() : thread(0), team(0), port(0), flags(0)
{
    memset(signature, 0, sizeof(signature));
}
