// The pointer over the program's windows: hidden on request until it really moves.
// Main thread only.
#pragma once

#include <vector>

typedef struct _GtkWidget GtkWidget;
typedef struct _GdkCursor GdkCursor;

namespace pellorin::host {

class CursorGtk {
public:
    // A toplevel to hide the pointer over, from its realisation to its destruction.
    void Add(GtkWidget* toplevel);
    void Remove(GtkWidget* toplevel);

    void Obscure();
    // A motion event's root position; shows the pointer again once it differs from where
    // the pointer was when it was hidden.
    void Moved(double rootX, double rootY);

private:
    void Apply(GtkWidget* toplevel) const;

    std::vector<GtkWidget*> fWindows;
    GdkCursor* fBlank = nullptr;
    bool fHidden = false;
    int fX = 0;
    int fY = 0;
};

}   // namespace pellorin::host
