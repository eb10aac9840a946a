// BWindow: lifecycle, the window's own messages, children, title and pulses.
#include "Window.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "AppDefs.h"
#include "MenuBar.h"
#include "Message.h"
#include "ViewImpl.h"
#include "WindowImpl.h"
#include "app/AppPrivate.h"

namespace interface = pellorin::interface;

namespace {

// Null on a thread until it first dispatches a window's message or timer.
thread_local BWindow* tWindowOfThread = nullptr;

pellorin::host::WindowParams HostParams(BRect frame, const char* title, uint32 flags)
{
    pellorin::host::WindowParams params;
    params.frame = frame;
    params.title = title != nullptr ? title : "";
    // The flags forbid while the host's parameters allow, so each one is inverted.
    params.resizable = (flags & B_NOT_RESIZABLE) == 0;
    params.closable = (flags & B_NOT_CLOSABLE) == 0;
    params.zoomable = (flags & B_NOT_ZOOMABLE) == 0;
    return params;
}

// Every view below root, parents before children, siblings in order.
void ForEachView(BView* root, const std::function<void(BView*)>& visit)
{
    for (int32 i = 0; i < root->CountChildren(); i++) {
        BView* child = root->ChildAt(i);
        visit(child);
        ForEachView(child, visit);
    }
}

}   // namespace

BWindow* pellorin::interface::WindowOfCurrentThread()
{
    return tWindowOfThread;
}

BWindow::Impl::Impl(BWindow* owner, BRect windowFrame, const char* windowTitle, uint32 windowFlags)
    : self(owner), title(windowTitle != nullptr ? windowTitle : ""), flags(windowFlags), frame(windowFrame),
      top(std::make_unique<BView>(
          BRect(0, 0, windowFrame.Width(), windowFrame.Height()), "top view", B_FOLLOW_ALL_SIDES, 0)),
      client(owner, &menuExchange)
{
    // Must be set before the view is attached: Attach then skips registering it as a handler, and
    // Parent() hides it.
    top->fImpl->isRoot = true;
}

bool BWindow::Impl::NeedsPulse() const
{
    bool needed = false;
    ForEachView(top.get(), [&](BView* view) { needed = needed || (view->Flags() & B_PULSE_NEEDED) != 0; });
    return needed;
}

void BWindow::Impl::DeliverPulse()
{
    // The views are gathered before any Pulse runs, so one that adds or removes children does not
    // change the lists during the walk.
    std::vector<BView*> pulsed;
    ForEachView(top.get(), [&](BView* view) {
        if ((view->Flags() & B_PULSE_NEEDED) != 0)
            pulsed.push_back(view);
    });
    for (BView* view : pulsed)
        view->Pulse();
    // From now, not from the missed deadline: a window that was blocked catches up with
    // this one pulse, not a burst.
    nextPulse = pellorin::host::Get().Now() + pulseRate;
}

BWindow::BWindow(BRect frame, const char* title, window_look, window_feel, uint32 flags, uint32)
    : BLooper(title), fImpl(std::make_unique<Impl>(this, frame, title, flags))
{
    // The top view joins the window first, so views added later are attached at once.
    fImpl->top->fImpl->Attach(this);
    pellorin::host::WindowParams params = HostParams(frame, title, flags);
    params.pixels = fImpl->backBuffer.Shared();
    fImpl->hostWindow = pellorin::host::Get().CreateWindow(&fImpl->client, params);
    // Sized after the host window exists, since only that knows the scale factor, which is taken
    // as at least 1. The added 1 turns edge distance into pixels: a frame 639 wide and 479 high
    // needs 640 by 480.
    fImpl->backBuffer.Resize(int32(std::lround(frame.Width())) + 1, int32(std::lround(frame.Height())) + 1,
        std::max(fImpl->hostWindow->ScaleFactor(), int32(1)));
    pellorin::app::RegisterWindowLooper(this, true);
}

BWindow::~BWindow()
{
    // The desktop's window goes before the application stops counting this one, so an
    // application that quits once its last window went never leaves it on the screen.
    fImpl->hostWindow.reset();
    pellorin::app::RegisterWindowLooper(this, false);
    // Detached while the window's state is still alive, because the views unregister through it.
    // Their destructors then find no window to touch.
    fImpl->top->fImpl->Detach();
    fImpl->top.reset();
}

void BWindow::Show()
{
    // Later calls only undo Hide. The exchange returns the previous state, so showing a visible
    // window does not reach the host.
    if (fImpl->started) {
        if (fImpl->hidden.exchange(false))
            fImpl->hostWindow->Show();
        return;
    }
    fImpl->started = true;
    // The menu bar goes to the host before the window appears, its height again converted from
    // edge distance to pixels.
    if (fImpl->keyMenuBar != nullptr) {
        fImpl->hostWindow->SetMenuBar(
            fImpl->BuildMenuModel(), int32(std::lround(fImpl->keyMenuBar->Frame().Height())) + 1);
    }
    fImpl->hidden = false;
    fImpl->hostWindow->Show();
    fImpl->Invalidate(Bounds());
    fImpl->nextPulse = pellorin::host::Get().Now() + fImpl->pulseRate;
    // Last, because the window's state belongs to the creating thread only until the looper runs;
    // the pulse deadline and the first update must be in place by then.
    Run();
}

void BWindow::Hide()
{
    // Only the call that changes the state reaches the host, so hiding twice is harmless.
    if (!fImpl->hidden.exchange(true))
        fImpl->hostWindow->Hide();
}

void BWindow::Quit()
{
    // Off the screen at once, not when the thread has wound down. Another thread must
    // not call the host window: the destructor closes it then.
    if (IsLooperThread() || !fImpl->started)
        Hide();
    BLooper::Quit();
}

bool BWindow::QuitRequested()
{
    return true;
}

void BWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
    // Recorded before any handler runs, so code called from here can find its window through
    // WindowOfCurrentThread.
    tWindowOfThread = this;
    switch (message->what) {
    case interface::kMsgUpdate:
        // Cleared before the update rather than after, so a request made while the views draw is
        // not wiped out with this one.
        fImpl->updatePending = false;
        fImpl->Update();
        return;
    case interface::kMsgMenusBeginning: {
        // Begin counts from 1, so a message without the field falls back to a number that no
        // request was given.
        int64 generation = 0;
        message->FindInt64("generation", &generation);
        fImpl->AnswerMenuRefresh(generation);
        return;
    }
    case interface::kMsgMenuItemChosen: {
        int32 id = 0;
        message->FindInt32("id", &id);
        fImpl->ChooseMenuItem(id);
        return;
    }
    case B_KEY_DOWN: {
        int32 character = 0;
        int32 modifiers = 0;
        message->FindInt32("raw_char", &character);
        message->FindInt32("modifiers", &modifiers);
        fImpl->HandleKey(uint32(character), uint32(modifiers));
        return;
    }
    case B_ZOOM:
        Zoom();
        return;
    case interface::kMsgHostScale:
        fImpl->FollowScale();
        return;
    case interface::kMsgHostFrame: {
        BRect reported;
        message->FindFloat("left", &reported.left);
        message->FindFloat("top", &reported.top);
        message->FindFloat("right", &reported.right);
        message->FindFloat("bottom", &reported.bottom);
        fImpl->ApplyFrame(reported, false);
        return;
    }
    default:
        // Messages not meant for the window itself take the looper's normal route to their
        // handler.
        BLooper::DispatchMessage(message, handler);
    }
}

void BWindow::MessageReceived(BMessage* message)
{
    BLooper::MessageReceived(message);
}

void BWindow::FrameMoved(BPoint)
{
}
void BWindow::FrameResized(float, float)
{
}
void BWindow::MenusBeginning()
{
}

void BWindow::AddChild(BView* child, BView* before)
{
    fImpl->top->AddChild(child, before);
    // The first menu bar added directly to the window becomes the key one. Later bars do not
    // replace it, and one nested inside another view is not noticed.
    if (fImpl->keyMenuBar == nullptr)
        fImpl->keyMenuBar = dynamic_cast<BMenuBar*>(child);
}

bool BWindow::RemoveChild(BView* child)
{
    if (!fImpl->top->RemoveChild(child))
        return false;
    // The pointer would dangle once the caller deletes the bar. Another bar still in the window is
    // not promoted in its place.
    if (child == fImpl->keyMenuBar)
        fImpl->keyMenuBar = nullptr;
    return true;
}

int32 BWindow::CountChildren() const
{
    return fImpl->top->CountChildren();
}

BView* BWindow::ChildAt(int32 index) const
{
    return fImpl->top->ChildAt(index);
}

BView* BWindow::FindView(const char* name) const
{
    BView* found = nullptr;
    // With duplicate names the first view in tree order wins, a parent before its children. The
    // walk covers nested views too and runs to its end even after a match; a null name matches
    // nothing.
    ForEachView(fImpl->top.get(), [&](BView* view) {
        if (found == nullptr && name != nullptr && view->Name() != nullptr && std::string(view->Name()) == name)
            found = view;
    });
    return found;
}

void BWindow::SetTitle(const char* title)
{
    fImpl->title = title != nullptr ? title : "";
    fImpl->hostWindow->SetTitle(fImpl->title);
}

const char* BWindow::Title() const
{
    return fImpl->title.c_str();
}

void BWindow::SetPulseRate(bigtime_t rate)
{
    fImpl->pulseRate = rate;
    // The deadline restarts from now: at time 1000000, a rate of 500000 puts the next pulse at
    // 1500000.
    fImpl->nextPulse = pellorin::host::Get().Now() + rate;
    // The looper may be asleep until the old deadline, so it is woken to ask for the new one.
    // Before the first Show there is no need, as Show sets the deadline itself.
    if (fImpl->started)
        WakeUp();
}

bigtime_t BWindow::PulseRate() const
{
    return fImpl->pulseRate;
}

BMenuBar* BWindow::KeyMenuBar() const
{
    return fImpl->keyMenuBar;
}

bigtime_t BWindow::NextTimerDeadline()
{
    // A rate of 0 or less would spin: it means no pulses.
    if (fImpl->pulseRate <= 0 || !fImpl->NeedsPulse())
        return B_INFINITE_TIMEOUT;
    // The tree is searched on every call, so a view with B_PULSE_NEEDED counts from the next time
    // the looper asks.
    return fImpl->nextPulse;
}

void BWindow::TimerDue()
{
    // Timers do not pass through DispatchMessage, so the thread's window is recorded here as well.
    tWindowOfThread = this;
    fImpl->DeliverPulse();
}
