/*
 * Delivers messages to a looper or one of its handlers through a weak reference to the looper's
 * core. The constructor resolves the target once through the registry, and each send then takes a
 * strong reference for the length of the call.
 */
#include "Messenger.h"

#include "Looper.h"
#include "LooperRegistry.h"
#include "Message.h"

using pellorin::app::LooperCore;
using pellorin::app::LooperRegistry;

// Immutable once made, so copies of a messenger share it.
struct BMessenger::Target {
    std::weak_ptr<LooperCore> core;
    BHandler* handler;   // NULL: the looper itself
};

BMessenger::BMessenger() = default;

BMessenger::BMessenger(const BHandler* handler, const BLooper* looper, status_t* result)
{
    status_t status = B_OK;
    const BLooper* target = looper;
    if (handler != nullptr) {
        const BLooper* owner = handler->Looper();
        // A handler must belong to a looper, and to the given one if there is one; a NULL looper
        // accepts the handler's own.
        if (owner == nullptr || (looper != nullptr && looper != owner))
            status = B_MISMATCHED_VALUES;
        target = owner;
    } else if (looper == nullptr) {
        status = B_BAD_VALUE;
    }
    if (status == B_OK) {
        std::shared_ptr<LooperCore> core = LooperRegistry::Find(target->LooperId());
        if (core == nullptr) {
            status = B_BAD_PORT_ID;
        } else {
            // A looper passed as its own handler is stored as NULL, the queue's mark for the
            // looper itself.
            BHandler* own = handler == target ? nullptr : const_cast<BHandler*>(handler);
            fTarget = std::make_shared<Target>(Target{core, own});
        }
    }
    if (result != nullptr)
        *result = status;
}

BMessenger::BMessenger(const BMessenger& other) = default;
BMessenger& BMessenger::operator=(const BMessenger& other) = default;
BMessenger::~BMessenger() = default;

status_t BMessenger::SendMessage(uint32 command) const
{
    BMessage message(command);
    return SendMessage(&message);
}

status_t BMessenger::SendMessage(BMessage* message) const
{
    if (message == nullptr)
        return B_BAD_VALUE;
    // Even with the core held, Post can still refuse because the looper has been marked dead.
    std::shared_ptr<LooperCore> core = fTarget != nullptr ? fTarget->core.lock() : nullptr;
    if (core == nullptr)
        return B_BAD_PORT_ID;
    return core->Post(*message, fTarget->handler);
}

bool BMessenger::IsValid() const
{
    std::shared_ptr<LooperCore> core = fTarget != nullptr ? fTarget->core.lock() : nullptr;
    // A snapshot: the looper may die right after, so senders still need to check the status of
    // SendMessage.
    return core != nullptr && core->IsAlive();
}
