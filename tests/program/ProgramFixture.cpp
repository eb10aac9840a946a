/*
 * Runs the application on a thread of its own while the test thread posts messages to the window
 * and reads back what the headless host shows. SetUp has to run before OpenWindow, and OpenWindow
 * before commands are sent or the picture and menus are read, since it fills in fWindow and
 * fHostWindow. Helpers that post to the window or move the clock then wait for it to go idle, so
 * the next check sees the result.
 */
#include "ProgramFixture.h"

#include <dirent.h>
#include <unistd.h>

#include <LooperTestAccess.h>

#include "DisplayWindow.h"
#include "MessageCodes.h"

namespace headless = pellorin::headless;

RecordingApplication::RecordingApplication() : BApplication("application/x-vnd.Zelkor-Pellorin")
{
}

void RecordingApplication::MessageReceived(BMessage* message)
{
    {
        // Locked because the application thread adds codes while the test thread counts them. The
        // block releases the lock before the base class handles the message.
        std::lock_guard<std::mutex> guard(fLock);
        fReceived.push_back(message->what);
    }
    BApplication::MessageReceived(message);
}

int32 RecordingApplication::Received(uint32 what)
{
    std::lock_guard<std::mutex> guard(fLock);
    return int32(std::count(fReceived.begin(), fReceived.end(), what));
}

std::vector<std::string> DirectoryOrder(const std::string& path)
{
    std::vector<std::string> names;
    DIR* dir = opendir(path.c_str());
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    return names;
}

void ProgramTest::SetUp()
{
    char cwd[4096];
    fSavedCwd = getcwd(cwd, sizeof(cwd)) ? cwd : "/";
    headless::Reset();
    fApp = new RecordingApplication();
    fAppThread = std::thread([this] { fApp->Run(); });
}

void ProgramTest::TearDown()
{
    // Null when no window was opened or the test closed it itself.
    if (fWindow != nullptr) {
        fWindow->PostMessage(B_QUIT_REQUESTED);
        EXPECT_TRUE(WaitUntilGone(fWindowId)) << "the window did not close";
    }
    fApp->PostMessage(B_QUIT_REQUESTED);
    // The other thread runs inside fApp, so the join has to finish before the delete.
    fAppThread.join();
    delete fApp;
    (void)!chdir(fSavedCwd.c_str());
}

void ProgramTest::OpenWindow()
{
    fWindow = new CDisplayWindow(BRect(50, 50, 300, 250));
    // Kept apart from the pointer so that TearDown can wait on the id once the window object is
    // gone.
    fWindowId = LooperIdOf(fWindow);
    fWindow->Show();
    fHostWindow = headless::WaitForWindow("Pellorin");
    ASSERT_NE(fHostWindow, nullptr);
    WaitIdle();
}

void ProgramTest::Send(uint32 what)
{
    fWindow->PostMessage(what);
    WaitIdle();
}

void ProgramTest::Send(BMessage* message)
{
    fWindow->PostMessage(message);
    WaitIdle();
}

void ProgramTest::WaitIdle()
{
    ASSERT_TRUE(WaitUntilIdle(fWindow)) << "the window did not become idle";
}

void ProgramTest::Pulse()
{
    headless::AdvanceTime(500000);
    WaitIdle();
}

void ProgramTest::Choose(const std::string& path)
{
    if (!headless::PanelShowing())
        Send(MSG_CHOOSE_DIRECTORY);
    ASSERT_TRUE(headless::PanelShowing());
    headless::AnswerPanel(path);
    WaitIdle();
}

uint32 ProgramTest::CentreColour()
{
    headless::TestWindowHandle::Image image = fHostWindow->Snapshot();
    int32 barHeight = fHostWindow->MenuBarHeight();
    // Centre of the area below the menu bar: an image 200 high with a bar of 20 is read at row 20
    // + 90 = 110. The mask drops the top byte.
    return image.At(image.width / 2, barHeight + (image.height - barHeight) / 2) & 0xffffff;
}

namespace {

// Searches depth first, so the earlier of two equal labels wins. The result points into items, so
// callers keep the model in a local while they read it.
const pellorin::host::MenuItemModel* FindModel(
    const std::vector<pellorin::host::MenuItemModel>& items, const std::string& label)
{
    for (const auto& item : items) {
        if (item.label == label)
            return &item;
        if (const auto* found = FindModel(item.children, label))
            return found;
    }
    return nullptr;
}

}   // namespace

bool ProgramTest::IsEnabled(const std::string& label)
{
    EXPECT_TRUE(fHostWindow->OpenMenu());
    pellorin::host::MenuBarModel model = fHostWindow->Menus();
    const auto* item = FindModel(model.menus, label);
    EXPECT_NE(item, nullptr) << label;
    return item != nullptr && item->enabled;
}

bool ProgramTest::IsMarked(const std::string& label)
{
    EXPECT_TRUE(fHostWindow->OpenMenu());
    pellorin::host::MenuBarModel model = fHostWindow->Menus();
    const auto* item = FindModel(model.menus, label);
    EXPECT_NE(item, nullptr) << label;
    return item != nullptr && item->marked;
}
