// Which of GDK's backends the host runs on, chosen once as GTK starts: X11 whenever an X
// display can be opened (also XWayland's), since windows go exactly where the program puts
// them there; Wayland's when none can.
#pragma once

namespace pellorin::host {

// Main thread, once: starts GTK on the desktop's display, or prints which displays could
// not be opened and ends the process with status 1.
void StartGtkOnDesktop();

// After StartGtkOnDesktop: whether the desktop is a Wayland compositor, which places
// windows itself.
bool OnWayland();

}   // namespace pellorin::host
