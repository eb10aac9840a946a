// The standard descriptors 0, 1 and 2 of a process started with some of them closed.
#pragma once

namespace pellorin::app {

// Opens /dev/null on each of 0, 1 and 2 that is closed. Otherwise the next descriptor the
// process opens (the single-launch socket, the X connection) would take the free number,
// and what is printed on standard output would be written into it.
void OpenClosedStandardDescriptors();

}   // namespace pellorin::app
