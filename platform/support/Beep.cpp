/*
 * Passes the beep on to the host and then reports B_OK.
 */
#include "Beep.h"

#include "host/Host.h"

status_t beep()
{
    pellorin::host::Get().Beep();
    return B_OK;
}
