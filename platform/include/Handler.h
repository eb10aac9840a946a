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
