// Application information and launching documents.
#pragma once

#include "Entry.h"
#include "SupportDefs.h"

#define B_MIME_TYPE_LENGTH 256

enum : uint32 {
    B_SINGLE_LAUNCH = 0x0,
    B_MULTIPLE_LAUNCH = 0x1,
    B_EXCLUSIVE_LAUNCH = 0x2,
    B_BACKGROUND_APP = 0x8,
    B_ARGV_ONLY = 0x10,
};

struct app_info {
    app_info();
    thread_id thread;
    team_id team;
    port_id port;
    uint32 flags;
    entry_ref ref;   // the running executable
    char signature[B_MIME_TYPE_LENGTH];
};

class BMessage;

class BRoster {
public:
    BRoster();
    ~BRoster() = default;

    // Opens the document in the application the desktop associates with its type.
    // Returns once the launch was handed to the desktop; B_ENTRY_NOT_FOUND when the
    // entry does not exist, B_LAUNCH_FAILED when the desktop refused.
    status_t Launch(const entry_ref* ref, const BMessage* initialMessage = nullptr, team_id* appTeam = nullptr) const;
};
