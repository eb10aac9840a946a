// The desktop's text rendering, as GTK draws its own text. Main thread, GTK initialised.
#pragma once

#include "host/Host.h"

namespace pellorin::host {

TextSettings ReadTextSettings();
// The natural height of a GtkMenuBar holding one item, at least 1.
int32 MeasureMenuBarHeight();

}   // namespace pellorin::host
