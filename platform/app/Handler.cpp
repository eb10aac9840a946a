#include "Handler.h"

#include "Looper.h"

BHandler::BHandler(const char* name) : fName(name != nullptr ? name : "")
{
}

BHandler::~BHandler()
{
    // A handler destroyed while still attached must not be dispatched to afterwards.
    if (fLooper != nullptr && static_cast<BHandler*>(fLooper) != this)
        fLooper->RemoveHandler(this);
}

void BHandler::MessageReceived(BMessage*)
{
}

BLooper* BHandler::Looper() const
{
    return fLooper;
}

const char* BHandler::Name() const
{
    return fName.empty() ? nullptr : fName.c_str();
}

void BHandler::SetName(const char* name)
{
    fName = name != nullptr ? name : "";
}
