// Addresses a looper (and optionally one of its handlers) from any thread.
// Sending to a looper that has quit fails with B_BAD_PORT_ID, never crashes.
#pragma once

#include <memory>

#include "SupportDefs.h"

class BHandler;
class BLooper;
class BMessage;

class BMessenger {
public:
    BMessenger();
    // Targets handler in its looper, or looper itself when handler is NULL.
    BMessenger(const BHandler* handler, const BLooper* looper = nullptr, status_t* result = nullptr);
    BMessenger(const BMessenger& other);
    BMessenger& operator=(const BMessenger& other);
    ~BMessenger();

    // Posts a copy; returns at once.
    status_t SendMessage(uint32 command) const;
    status_t SendMessage(BMessage* message) const;

    bool IsValid() const;

private:
    struct Target;
    std::shared_ptr<Target> fTarget;
};
