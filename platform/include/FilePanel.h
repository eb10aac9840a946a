// The desktop's open panel. It runs apart from every window and answers only by messages
// to its target: a copy of its message with the chosen entry as entry_ref "refs", then
// B_CANCEL whenever it hides (after the reply when one choice yields both).
#pragma once

#include <memory>

#include "Entry.h"
#include "SupportDefs.h"

class BMessenger;
class BMessage;
class BRefFilter;

enum file_panel_mode { B_OPEN_PANEL, B_SAVE_PANEL };

enum : uint32 {
    B_FILE_NODE = 0x01,
    B_SYMLINK_NODE = 0x02,
    B_DIRECTORY_NODE = 0x04,
    B_ANY_NODE = 0x07,
};

class BFilePanel {
public:
    // The panel copies target, directory and message; the caller keeps its own.
    // With no directory the panel starts in the home directory.
    BFilePanel(file_panel_mode mode = B_OPEN_PANEL, BMessenger* target = nullptr, const entry_ref* directory = nullptr,
        uint32 nodeFlavors = 0, bool allowMultipleSelection = true, BMessage* message = nullptr,
        BRefFilter* filter = nullptr, bool modal = false, bool hideWhenDone = true);
    virtual ~BFilePanel();

    // Shows the panel (again) and returns at once.
    void Show();
    void Hide();
    bool IsShowing() const;
    void SetPanelDirectory(const entry_ref* directory);

private:
    struct Impl;
    std::shared_ptr<Impl> fImpl;
};
