#include "Looper.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

#include "AppDefs.h"
#include "LooperCore.h"
#include "LooperRegistry.h"
#include "Message.h"
#include "host/Host.h"

using pellorin::app::Envelope;
using pellorin::app::LooperCore;
using pellorin::app::LooperRegistry;

struct BLooper::State : LooperCore {
    explicit State(BLooper* looper) : LooperCore(looper) {}

    // Touched on the looper's thread, or by others with the looper locked.
    std::vector<BHandler*> handlers;

    bool Owns(BHandler* handler) const
    {
        return handler == Owner() || std::find(handlers.begin(), handlers.end(), handler) != handlers.end();
    }

    void Dispatch(Envelope& envelope)
    {
        BLooper* looper = Owner();
        Lock();
        BHandler* handler = envelope.handler != nullptr ? envelope.handler : looper;
        // The handler may have been removed since the message was posted.
        if (Owns(handler)) {
            looper->DispatchMessage(envelope.message.get(), handler);
        }
        Unlock();
        DoneHandling();
    }

    // Runs the timer when it is due and returns the deadline to wait for.
    bigtime_t CheckTimer()
    {
        BLooper* looper = Owner();
        Lock();
        bigtime_t deadline = looper->NextTimerDeadline();
        if (deadline != B_INFINITE_TIMEOUT && pellorin::host::Get().Now() >= deadline) {
            looper->TimerDue();
            deadline = looper->NextTimerDeadline();
            // A timer that stays due would fire again at once: wait for the next message
            // or wake-up instead of spinning.
            if (deadline != B_INFINITE_TIMEOUT && pellorin::host::Get().Now() >= deadline)
                deadline = B_INFINITE_TIMEOUT;
        }
        Unlock();
        return deadline;
    }

    void RunLoop()
    {
        for (;;) {
            bigtime_t deadline = CheckTimer();
            Envelope envelope;
            if (!WaitForWork(deadline, &envelope))
                break;
            if (envelope.quit) {
                EndLoop(true);
                DoneHandling();
                break;
            }
            if (envelope.message != nullptr)
                Dispatch(envelope);
        }
    }

    // The application's loop: the host calls in whenever messages were posted.
    class MainLoop : public pellorin::host::MainLoopClient {
    public:
        explicit MainLoop(State& state) : fState(state) {}

        bool HostDispatchPending() override
        {
            // Only what is queued now: a message posted meanwhile wakes the host again,
            // so a looper that keeps posting to itself cannot starve the desktop.
            for (size_t count = fState.QueueLength(); count > 0; count--) {
                Envelope envelope;
                if (!fState.TakeNext(&envelope))
                    break;
                if (envelope.quit) {
                    fState.EndLoop(true);
                    fState.DoneHandling();
                    break;
                }
                fState.Dispatch(envelope);
            }
            return !fState.LoopEnded();
        }

    private:
        State& fState;
    };
};

BLooper::BLooper(const char* name) : BHandler(name), fState(std::make_shared<State>(this))
{
    fLooper = this;
    LooperRegistry::Add(fState);
}

BLooper::~BLooper()
{
    for (BHandler* handler : fState->handlers)
        handler->fLooper = nullptr;
    fState->handlers.clear();
    fLooper = nullptr;
    fState->MarkDead();
    LooperRegistry::Remove(fState->Id());
    fState->UnlockFully();
}

status_t BLooper::PostMessage(uint32 command)
{
    BMessage message(command);
    return fState->Post(message, nullptr);
}

status_t BLooper::PostMessage(BMessage* message)
{
    return PostMessage(message, nullptr);
}

status_t BLooper::PostMessage(BMessage* message, BHandler* handler)
{
    if (message == nullptr)
        return B_BAD_VALUE;
    if (handler != nullptr && handler->Looper() != this)
        return B_MISMATCHED_VALUES;
    return fState->Post(*message, handler);
}

thread_id BLooper::Run()
{
    if (fState->IsRunning())
        return fState->ThreadId();
    thread_id id = pellorin::app::NewThreadId();
    fState->SetThreadId(id);
    fState->WillRun();
    std::shared_ptr<State> state = fState;
    try {
        std::thread([state, id] {
            pellorin::app::AdoptThreadId(id);
            state->LoopStarted(false);
            state->RunLoop();
            // Be semantics: a looper that quit is destroyed by its own thread.
            if (state->DeleteOnEnd()) {
                state->Lock();
                delete state->Owner();
            }
            state->LoopFinished();
        }).detach();
    } catch (const std::system_error&) {
        state->LoopFinished();
        return B_ERROR;
    }
    return id;
}

void BLooper::RunLoopOnCurrentThread()
{
    // The host first, on this thread: once the loop is started, a post from any thread
    // wakes the host.
    pellorin::host::Host& host = pellorin::host::Get();
    fState->SetThreadId(pellorin::app::CurrentThreadId());
    fState->WillRun();
    fState->LoopStarted(true);
    std::shared_ptr<State> state = fState;
    State::MainLoop client(*state);
    // The host's loop waits for no deadline: the application's looper has no timer.
    // Messages posted before the loop started are handled at once.
    host.WakeMainLoop();
    host.RunMainLoop(&client);
    if (state->DeleteOnEnd()) {
        state->Lock();
        delete this;
    }
    state->LoopFinished();
}

void BLooper::Quit()
{
    std::shared_ptr<State> state = fState;
    if (!state->IsRunning()) {
        state->UnlockFully();
        delete this;
        return;
    }
    if (IsLooperThread()) {
        // The loop deletes the looper once the message being handled returns.
        state->EndLoop(true);
        return;
    }
    // A caller holding the lock (as Be code does before Quit) would block the loop.
    state->UnlockFully();
    state->PostQuit();
    state->WaitFinished();
    if (state->IsAlive())
        delete this;
}

bool BLooper::QuitRequested()
{
    return true;
}

void BLooper::DispatchMessage(BMessage* message, BHandler* handler)
{
    if (message->what == B_QUIT_REQUESTED && handler == this) {
        if (QuitRequested())
            Quit();
        return;
    }
    handler->MessageReceived(message);
}

void BLooper::MessageReceived(BMessage* message)
{
    BHandler::MessageReceived(message);
}

void BLooper::AddHandler(BHandler* handler)
{
    if (handler == nullptr || handler == this || fState->Owns(handler))
        return;
    if (handler->fLooper != nullptr)
        handler->fLooper->RemoveHandler(handler);
    fState->handlers.push_back(handler);
    handler->fLooper = this;
}

bool BLooper::RemoveHandler(BHandler* handler)
{
    auto& handlers = fState->handlers;
    auto found = std::find(handlers.begin(), handlers.end(), handler);
    if (found == handlers.end())
        return false;
    handlers.erase(found);
    handler->fLooper = nullptr;
    return true;
}

bool BLooper::Lock()
{
    fState->Lock();
    return true;
}

void BLooper::Unlock()
{
    fState->Unlock();
}

bool BLooper::IsLocked() const
{
    return fState->IsLockedByCaller();
}

thread_id BLooper::Thread() const
{
    return fState->ThreadId();
}

bool BLooper::IsLooperThread() const
{
    return fState->IsLoopThread();
}

int64 BLooper::LooperId() const
{
    return fState->Id();
}

bigtime_t BLooper::NextTimerDeadline()
{
    return B_INFINITE_TIMEOUT;
}

void BLooper::TimerDue()
{
}

void BLooper::WakeUp()
{
    fState->Wake();
}

void BLooper::EndLoop()
{
    fState->EndLoop(false);
}
