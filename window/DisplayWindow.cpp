// Construction and destruction of the window.
#include "DisplayWindow.h"

#include <Application.h>
#include <FilePanel.h>
#include <MenuBar.h>
#include <TranslatorRoster.h>

#include <cstdlib>

#include "DisplayView.h"
#include "MessageCodes.h"

// The menus are made first because the picture view starts just under their bar: a bar whose
// bottom is 19 puts the view's top at 20.
CDisplayWindow::CDisplayWindow(BRect frame)
    : BWindow(frame, "Pellorin", B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0, B_CURRENT_WORKSPACE), fView(NULL),
      fTranslatorRoster(NULL), fFilePanel(NULL), fMenuBar(NULL), fSlideNames(20), fSavedFrame(frame)
{
    BRect barFrame = MakeMenus(Bounds());

    BRect viewFrame = Bounds();
    viewFrame.top = Bounds().top + barFrame.bottom + 1;
    fView = new CDisplayView(viewFrame);
    AddChild(fView);

    fTranslatorRoster = BTranslatorRoster::Default();

    fFilePanel = NULL;
    fNextSlideTime = 0;
    fSlideIndex = -1;
    fPeriod = 3000000;
    fPlayPending = false;
    fPaused = false;
    fDirectoryLoaded = false;
    fFullScreen = false;
    fLoop = false;
    fStartName[0] = '\0';

    SetSizeLimits(250, 10000, 200, 10000);
}

CDisplayWindow::~CDisplayWindow()
{
    if (fTranslatorRoster != NULL)
        delete fTranslatorRoster;
    // Null unless the chooser was opened, as ChooseDirectory makes the panel on first use.
    if (fFilePanel != NULL)
        delete fFilePanel;
    // BList stores bare pointers and does not free them. Removing from the end avoids shifting the
    // remaining items.
    for (int32 i = fSlideNames.CountItems() - 1; i >= 0; i--)
        free(fSlideNames.RemoveItem(i));
    // Posted once this destructor's own cleanup is done; the BWindow part is destroyed after it.
    be_app->PostMessage(MSG_WINDOW_CLOSED);
}
