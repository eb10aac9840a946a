/*
 * Runs a test's functions on the window's own thread and records what the window and its views are
 * told, so that the test's thread can check it. A function travels as a heap copy whose pointer is
 * put in a message; the window's MessageReceived runs and frees it, while other messages are
 * recorded and passed on to BWindow. The records are written on the window's thread and read from
 * the test's, so a lock guards them and readers get copies. A test assigns fWindow and then calls
 * Open, which obtains the id and host handle that closing needs.
 */
#include "WindowFixture.h"

#include <memory>

#include "LooperTestAccess.h"

namespace {
constexpr uint32 kRunCall = FourCC("tRUN");
}   // namespace

RecordingWindow::RecordingWindow(BRect frame, uint32 flags)
    : BWindow(frame, "Recorder", B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, flags)
{
}

void RecordingWindow::MessageReceived(BMessage* message)
{
    // Returning early keeps the fixture's own calls out of Received and away from BWindow.
    if (message->what == kRunCall) {
        void* call = nullptr;
        message->FindPointer("call", &call);
        // Takes ownership, so the function is freed even if it throws.
        std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(call));
        (*owned)();
        return;
    }
    {
        // The lock ends with this block. Held during the base call, it would deadlock if that led
        // back to a method that takes it, since std::mutex is not recursive.
        std::lock_guard<std::mutex> guard(fLock);
        fReceived.push_back(*message);
    }
    BWindow::MessageReceived(message);
}

bool RecordingWindow::QuitRequested()
{
    return allowQuit;
}

void RecordingWindow::MenusBeginning()
{
    {
        std::lock_guard<std::mutex> guard(fLock);
        fMenusBeginning++;
    }
    // Called without the lock, so the hook may itself use MenusBeginningCount or Received.
    if (onMenusBeginning)
        onMenusBeginning();
}

void RecordingWindow::Zoom(BPoint origin, float width, float height)
{
    {
        std::lock_guard<std::mutex> guard(fLock);
        fZooms.push_back(ZoomCall{origin, width, height});
    }
    BWindow::Zoom(origin, width, height);
}

std::vector<BMessage> RecordingWindow::Received(uint32 what)
{
    std::lock_guard<std::mutex> guard(fLock);
    std::vector<BMessage> matching;
    for (const BMessage& message : fReceived) {
        if (message.what == what)
            matching.push_back(message);
    }
    // Copies stay valid while the window goes on receiving and fReceived grows.
    return matching;
}

int32 RecordingWindow::MenusBeginningCount()
{
    std::lock_guard<std::mutex> guard(fLock);
    return fMenusBeginning;
}

std::vector<RecordingWindow::ZoomCall> RecordingWindow::ZoomCalls()
{
    std::lock_guard<std::mutex> guard(fLock);
    return fZooms;
}

RecordingView::RecordingView(BRect frame, uint32 resizingMode, uint32 flags, rgb_color viewColor)
    : BView(frame, "recorder", resizingMode, flags)
{
    SetViewColor(viewColor);
}

void RecordingView::Draw(BRect updateRect)
{
    {
        std::lock_guard<std::mutex> guard(fLock);
        fDraws.push_back(updateRect);
    }
    if (onDraw)
        onDraw(this);
}

void RecordingView::FrameResized(float width, float height)
{
    std::lock_guard<std::mutex> guard(fLock);
    fResizes.push_back(BPoint(width, height));
}

void RecordingView::Pulse()
{
    std::lock_guard<std::mutex> guard(fLock);
    fPulses++;
}

std::vector<BRect> RecordingView::Draws()
{
    std::lock_guard<std::mutex> guard(fLock);
    return fDraws;
}

std::vector<BPoint> RecordingView::Resizes()
{
    std::lock_guard<std::mutex> guard(fLock);
    return fResizes;
}

int32 RecordingView::Pulses()
{
    std::lock_guard<std::mutex> guard(fLock);
    return fPulses;
}

void WindowTest::SetUp()
{
    pellorin::headless::Reset();
}

void WindowTest::TearDown()
{
    // Null means that no window was made or that the test has closed it already.
    if (fWindow == nullptr)
        return;
    if (fHost != nullptr) {
        // A test may have left the window refusing to quit, and the close button would then have
        // no effect.
        fWindow->allowQuit = true;
        EXPECT_TRUE(CloseWindow()) << "the window did not close";
    } else {
        // Never shown: the creator may destroy it.
        fWindow->Quit();
    }
}

void WindowTest::Open()
{
    // The id is taken while the window surely exists; CloseWindow waits on it because the pointer
    // may be dangling by then.
    fWindowId = LooperIdOf(fWindow);
    fWindow->Show();
    // The window is looked up by the title that the RecordingWindow constructor gives it.
    fHost = pellorin::headless::WaitForWindow("Recorder");
    ASSERT_NE(fHost, nullptr);
    WaitIdle();
}

void WindowTest::WaitIdle()
{
    ASSERT_TRUE(WaitUntilIdle(fWindow)) << "the window did not become idle";
}

void WindowTest::PostToWindowThread(const std::function<void()>& call)
{
    // The window owns the copy, so a watchdog that gives up leaves nothing dangling.
    BMessage message(kRunCall);
    message.AddPointer("call", new std::function<void()>(call));
    fWindow->PostMessage(&message);
}

void WindowTest::OnWindowThread(const std::function<void()>& call)
{
    // Waiting for idle after the post lets a test read the locals its function filled in.
    PostToWindowThread(call);
    WaitIdle();
}

bool WindowTest::CloseWindow()
{
    fHost->PressCloseButton();
    if (!WaitUntilGone(fWindowId))
        return false;
    // The window has destroyed itself, so the pointer is dropped and TearDown leaves it alone.
    // After a failed wait it is kept, and TearDown tries once more.
    fWindow = nullptr;
    return true;
}
