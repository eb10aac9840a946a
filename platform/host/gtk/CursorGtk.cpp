// Implements: ObscureCursor with a blank cursor on every toplevel's GdkWindow (the child
// windows inherit it), lifted by the first motion to another position.
// Does not: hide the pointer over other programs' windows.
#include "CursorGtk.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

namespace pellorin::host {

void CursorGtk::Add(GtkWidget* toplevel)
{
    fWindows.push_back(toplevel);
    Apply(toplevel);
}

void CursorGtk::Remove(GtkWidget* toplevel)
{
    fWindows.erase(std::remove(fWindows.begin(), fWindows.end(), toplevel), fWindows.end());
}

void CursorGtk::Obscure()
{
    GdkDisplay* display = gdk_display_get_default();
    if (fBlank == nullptr)
        fBlank = gdk_cursor_new_for_display(display, GDK_BLANK_CURSOR);
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    gdk_device_get_position(pointer, nullptr, &fX, &fY);
    fHidden = true;
    for (GtkWidget* toplevel : fWindows)
        Apply(toplevel);
}

void CursorGtk::Moved(double rootX, double rootY)
{
    // X sends a motion event at the same position too (a window appearing under the
    // pointer, a grab ending); only a real move shows the pointer again.
    if (!fHidden || (int(std::lround(rootX)) == fX && int(std::lround(rootY)) == fY))
        return;
    fHidden = false;
    for (GtkWidget* toplevel : fWindows)
        Apply(toplevel);
}

void CursorGtk::Apply(GtkWidget* toplevel) const
{
    GdkWindow* window = gtk_widget_get_window(toplevel);
    if (window != nullptr)
        gdk_window_set_cursor(window, fHidden ? fBlank : nullptr);
}

}   // namespace pellorin::host
