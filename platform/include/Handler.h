// Something that handles messages on a looper's thread.
#pragma once

#include <string>

#include "SupportDefs.h"

class BLooper;
class BMessage;

class BHandler {
public:
    explicit BHandler(const char* name = nullptr);
    virtual ~BHandler();
    // A handler belongs to at most one looper, which dispatches to it by address.
    BHandler(const BHandler&) = delete;
    BHandler& operator=(const BHandler&) = delete;

    // Called on the looper's thread for each message dispatched to this handler.
    // The base drops what nobody handled.
    virtual void MessageReceived(BMessage* message);

    BLooper* Looper() const;
    const char* Name() const;
    void SetName(const char* name);

private:
    friend class BLooper;
    std::string fName;
    BLooper* fLooper = nullptr;
};
