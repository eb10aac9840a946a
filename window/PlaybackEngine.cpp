// The playback engine: command dispatch, the show's states and timing, the slide list.
#include "DisplayWindow.h"

#include <Beep.h>
#include <Directory.h>
#include <Entry.h>
#include <Message.h>
#include <OS.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DisplayView.h"
#include "MessageCodes.h"
#include "PrintableName.h"

void CDisplayWindow::MessageReceived(BMessage* message)
{
    switch (message->what) {
    case MSG_PLAY:
        Play();
        break;
    case MSG_STOP:
        Stop();
        break;
    case MSG_PAUSE:
        Pause();
        break;
    case MSG_FORWARD:
        Forward();
        break;
    case MSG_BACK:
        Back();
        break;
    case MSG_TICK:
        Tick();
        break;
    case MSG_SET_PERIOD:
        SetPeriod(message);
        break;
    case MSG_TOGGLE_LOOP:
        fLoop = !fLoop;
        break;
    case MSG_TOGGLE_NAMES:
        fView->ToggleNameDisplay();
        break;
    case MSG_FULL_SCREEN:
        ToggleFullScreen();
        break;
    case MSG_CHOOSE_DIRECTORY:
        ChooseDirectory();
        break;
    case MSG_DIRECTORY_CHOSEN:
        DirectoryChosen(message);
        break;
    // Drops the request that Play left waiting for a directory.
    case B_CANCEL:
        fPlayPending = false;
        break;
    case MSG_HELP:
        ShowHelp();
        break;
    case MSG_ABOUT:
        ShowAbout();
        break;
    default:
        BWindow::MessageReceived(message);
        break;
    }
}

// Resumes a paused show, or else starts over from a fresh reading of the directory. With no
// directory set, it leaves fPlayPending as a reminder and asks for one.
void CDisplayWindow::Play()
{
    if (fPaused && fDirectoryLoaded) {
        fPaused = false;
        // Due at once: the next tick shows the slide after the current one, because Tick
        // increments the index first.
        fNextSlideTime = system_time();
        return;
    }

    // Must come before the reading, which may move the index to just before fStartName.
    fSlideIndex = -1;
    if (fDirectoryPath.Path() != NULL) {
        // The list holds bare names, so the change of directory below is what lets ShowSlide open
        // them.
        ReadDisplayDirectory(fDirectoryPath.Path());
        // A directory that cannot be entered fails entry by entry as the show runs.
        (void)!chdir(fDirectoryPath.Path());
        fPlayPending = false;
        if (fNextSlideTime == 0)
            fNextSlideTime = system_time();
        fDirectoryLoaded = true;
    } else {
        fPlayPending = true;
        PostMessage(MSG_CHOOSE_DIRECTORY);
    }
}

// With fPaused cleared, the next Play starts over. fSlideIndex stays, so Forward and Back still
// work from the current slide.
void CDisplayWindow::Stop()
{
    fPaused = false;
    fNextSlideTime = 0;
}

void CDisplayWindow::Pause()
{
    fPaused = true;
    fNextSlideTime = 0;
}

// Ticks that arrive with no show running or before the deadline are dropped, so they may come more
// often than slides change.
void CDisplayWindow::Tick()
{
    if (fNextSlideTime == 0)
        return;
    if (!(system_time() > fNextSlideTime))
        return;

    // An empty list gets through as well: ShowSlide ignores index 0, and 0 < -1 is false, so the
    // show rearms when looping and otherwise ends.
    fSlideIndex++;
    ShowSlide(fSlideIndex);

    int32 count = fSlideNames.CountItems();
    if (fSlideIndex < count - 1) {
        Rearm();
    } else if (fLoop) {
        fSlideIndex = -1;
        Rearm();
    } else {
        fNextSlideTime = 0;
        beep();
    }
}

void CDisplayWindow::Forward()
{
    if (fSlideIndex >= fSlideNames.CountItems() - 1)
        return;
    fSlideIndex++;
    ShowSlide(fSlideIndex);
    // A move by hand gives the new slide a full period, but does not start a stopped or paused
    // show.
    if (fNextSlideTime != 0)
        Rearm();
}

void CDisplayWindow::Back()
{
    if (fSlideIndex <= 0)
        return;
    fSlideIndex--;
    ShowSlide(fSlideIndex);
    if (fNextSlideTime != 0)
        Rearm();
}

// The new period takes effect at the next Rearm; a deadline already set stays as it is.
void CDisplayWindow::SetPeriod(BMessage* message)
{
    // Periods whose microseconds do not fit fPeriod are ignored rather than wrapped.
    const int32 kLongestPeriod = INT32_MAX / 1000000;
    int32 seconds;
    if (message->FindInt32("period", &seconds) == B_OK && seconds >= 0 && seconds <= kLongestPeriod)
        fPeriod = seconds * 1000000;
}

// The period counts from now, after the slide finished loading.
void CDisplayWindow::Rearm()
{
    fNextSlideTime = system_time() + bigtime_t(fPeriod);
}

void CDisplayWindow::ReadDisplayDirectory(const char* path)
{
    BDirectory directory(path);
    BEntry entry;

    // The list owns its names. They are freed before the directory is checked, so a bad directory
    // leaves an empty list and not the old one.
    for (int32 i = fSlideNames.CountItems() - 1; i >= 0; i--)
        free(fSlideNames.RemoveItem(i));

    if (directory.InitCheck() != B_OK) {
        char* printable = PrintableName(path);
        printf("Icon loading problem: bad directory (%s)?\n", printable);
        free(printable);
        return;
    }

    // Any status but B_OK ends the reading: the end of the directory, or an error, after
    // which the list holds exactly the names read so far.
    while (directory.GetNextEntry(&entry, false) == B_OK) {
        char* name = static_cast<char*>(malloc(B_FILE_NAME_LENGTH));
        if (name == NULL)
            break;
        if (entry.GetName(name) != B_OK) {
            free(name);
            continue;
        }
        // Runs before the name is added: if the start name is third, the count is 2 and the index
        // becomes 1, which Tick increments to 2, the name's own place.
        if (strcmp(name, fStartName) == 0)
            fSlideIndex = fSlideNames.CountItems() - 1;
        if (!fSlideNames.AddItem(name)) {
            free(name);
            break;
        }
    }
}
