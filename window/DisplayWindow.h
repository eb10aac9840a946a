// The slide-show window: holds the show's state and the slide list, handles every command,
// loads slides, and owns the menus, the directory chooser, full screen, help and about.
// Constructed on the application's thread; from Show() on, everything runs on its own.
#pragma once

#include <List.h>
#include <Path.h>
#include <Window.h>

class BFilePanel;
class BMenuBar;
class BTranslatorRoster;
class CDisplayView;

class CDisplayWindow : public BWindow {
public:
    // frame: the content area in screen coordinates. Does not show the window.
    explicit CDisplayWindow(BRect frame);
    ~CDisplayWindow() override;

    void MessageReceived(BMessage* message) override;
    void Zoom(BPoint origin, float width, float height) override;
    void MenusBeginning() override;

private:
    // Playback engine and slide list (PlaybackEngine.cpp).
    void Play();
    void Stop();
    void Pause();
    void Forward();
    void Back();
    void Tick();
    void SetPeriod(BMessage* message);
    void Rearm();
    void ReadDisplayDirectory(const char* path);

    // Slide loading (SlideLoading.cpp).
    void ShowSlide(int32 index);

    // Menus (Menus.cpp).
    BRect MakeMenus(BRect frame);

    // Directory chooser (DirectoryChooser.cpp).
    void CreateFilePanel();
    void ChooseDirectory();
    void DirectoryChosen(BMessage* message);

    // Full screen (FullScreen.cpp).
    void ToggleFullScreen();

    // Help and about (HelpAndAbout.cpp).
    void ShowHelp();
    void ShowAbout();

    CDisplayView* fView;
    BTranslatorRoster* fTranslatorRoster;
    BFilePanel* fFilePanel;
    BMenuBar* fMenuBar;
    BPath fDirectoryPath;
    char fStartName[256];
    bigtime_t fNextSlideTime;
    int32 fSlideIndex;
    BList fSlideNames;
    int32 fPeriod;
    bool fPlayPending;
    bool fPaused;
    bool fDirectoryLoaded;
    bool fFullScreen;
    bool fLoop;
    BRect fSavedFrame;
};
