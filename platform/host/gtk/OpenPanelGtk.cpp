// Implements: host::OpenPanel by handing each call to the FileChooserGtk on the main thread.
// Does not: wait for the main thread, whatever it is doing.
#include "OpenPanelGtk.h"

#include "FileChooserGtk.h"
#include "MainThreadGtk.h"

namespace pellorin::host {

OpenPanelGtk::OpenPanelGtk(MainThreadGtk& mainThread, OpenPanelClient* client)
    : fMainThread(mainThread), fChooser(std::make_shared<FileChooserGtk>(client))
{
}

OpenPanelGtk::~OpenPanelGtk()
{
    fChooser->DetachClient();
    fMainThread.Post([chooser = fChooser] { chooser->Destroy(); });
}

void OpenPanelGtk::Show(const std::string& startDirectory)
{
    fChooser->WillShow();
    fMainThread.Post([chooser = fChooser, startDirectory] { chooser->Show(startDirectory); });
}

void OpenPanelGtk::Hide()
{
    fMainThread.Post([chooser = fChooser] { chooser->Hide(); });
}

bool OpenPanelGtk::IsShowing() const
{
    return fChooser->IsShowing();
}

}   // namespace pellorin::host
