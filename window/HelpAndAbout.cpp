// Help: the page beside the executable, opened in its associated application. About: the
// credits in a modal box.
#include "DisplayWindow.h"

#include <Alert.h>
#include <Application.h>
#include <Entry.h>
#include <Path.h>
#include <Roster.h>

#include <cstdio>
#include <cstring>

namespace {

const char kHelpLeaf[] = "/Help.html";

}   // namespace

void CDisplayWindow::ShowHelp()
{
    app_info info;
    be_app->GetAppInfo(&info);

    BEntry executable(&info.ref, false);
    BEntry directory;
    BPath directoryPath;
    if (executable.GetParent(&directory) != B_OK || directory.GetPath(&directoryPath) != B_OK
        || directoryPath.Path() == NULL) {
        printf("Error finding help file, '%s'\n", kHelpLeaf + 1);
        return;
    }

    char helpPath[1024];
    if (strlen(directoryPath.Path()) + strlen(kHelpLeaf) >= sizeof(helpPath)) {
        // Too long for the buffer: say so with the path cut to fit, and launch nothing.
        snprintf(helpPath, sizeof(helpPath), "%s%s", directoryPath.Path(), kHelpLeaf);
        printf("Error finding help file, '%s'\n", helpPath);
        return;
    }
    strcpy(helpPath, directoryPath.Path());
    strcat(helpPath, kHelpLeaf);

    BEntry help(helpPath, false);
    if (help.Exists()) {
        entry_ref ref;
        help.GetRef(&ref);
        BRoster roster;
        roster.Launch(&ref, NULL, NULL);
    } else {
        printf("Error finding help file, '%s'\n", helpPath);
    }
}

void CDisplayWindow::ShowAbout()
{
    BAlert* alert = new BAlert("about",
        "Pellorin 1.0.0\n"
        "A slide show of the pictures in a folder.\n"
        "Written by the Pellorin developers.\n"
        "Free to use, share and change.\n",
        "OK", NULL, NULL, B_WIDTH_AS_USUAL, B_OFFSET_SPACING, B_EMPTY_ALERT);
    alert->Go();
}
