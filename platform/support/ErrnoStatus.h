// The kits' translation of POSIX errors into status codes.
#pragma once

#include "SupportDefs.h"

namespace pellorin::support {

// The status code closest to the errno value error: B_OK for 0, B_ERROR for one without a
// counterpart.
status_t StatusFromErrno(int error);

}   // namespace pellorin::support
