// The directory chooser: the desktop's open panel, made at the first request.
#include "DisplayWindow.h"

#include <Application.h>
#include <Entry.h>
#include <FilePanel.h>
#include <Message.h>
#include <Messenger.h>
#include <Roster.h>
#include <Statable.h>

#include <cstddef>

#include "MessageCodes.h"

void CDisplayWindow::CreateFilePanel()
{
    app_info info;
    be_app->GetAppInfo(&info);

    // The panel starts beside the program; when that directory cannot be found it is
    // given none and starts in the home directory.
    BEntry* executable = new BEntry(&info.ref, false);
    BEntry directory;
    entry_ref directoryRef;
    bool haveDirectory = executable->GetParent(&directory) == B_OK && directory.GetRef(&directoryRef) == B_OK;

    BMessage* message = new BMessage(MSG_DIRECTORY_CHOSEN);
    BMessenger* messenger = new BMessenger(this, NULL, NULL);
    fFilePanel = new BFilePanel(B_OPEN_PANEL, messenger, haveDirectory ? &directoryRef : NULL,
        B_FILE_NODE | B_DIRECTORY_NODE, false, message, NULL, false, true);

    delete executable;
    delete message;
    delete messenger;
}

void CDisplayWindow::ChooseDirectory()
{
    if (fFilePanel == NULL)
        CreateFilePanel();
    fFilePanel->Show();
}

void CDisplayWindow::DirectoryChosen(BMessage* message)
{
    entry_ref ref;
    if (message->FindRef("refs", &ref) != B_OK)
        return;

    BEntry* entry = new BEntry(&ref, false);
    struct stat st;
    // An entry that vanished before its choice was handled is ignored like a reply
    // without one.
    if (entry->GetStat(&st) != B_OK) {
        delete entry;
        return;
    }

    if ((st.st_mode & S_IFMT) == S_IFREG) {
        entry->GetName(fStartName);
        BEntry parent;
        entry->GetParent(&parent);
        parent.GetPath(&fDirectoryPath);
    } else {
        fStartName[0] = '\0';
        entry->GetPath(&fDirectoryPath);
    }
    delete entry;

    if (fPlayPending)
        PostMessage(MSG_PLAY);
}
