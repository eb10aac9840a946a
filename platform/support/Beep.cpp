/*
 * Hands the beep to the host object and reports success unconditionally.
 */
#include "Beep.h"

#include "Host.h"

status_t beep()
{
    pellorin::host::Get().Beep();
    return B_OK;
}
