/*
 * Drives a BFilePanel through the headless host and checks which messages its target receives. A
 * test shows the panel, then answers, dismisses or hides it through the headless controls; the
 * replies go to a ReplyLooper, which records them on its own thread. So each test that looks at
 * replies first waits for the looper to be idle. The headless host's state is shared between tests
 * and is reset before each one.
 */
#include <FilePanel.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

#include <LooperTestAccess.h>
#include <host/headless/HeadlessTestControl.h>
#include <storage/PathUtil.h>

#include <mutex>
#include <vector>

#include "StorageFixture.h"

namespace headless = pellorin::headless;

namespace {

constexpr uint32 kChosen = FourCC("FSTD");

// Records each message it gets with the path of its "refs" field, if any.
class ReplyLooper : public BLooper {
public:
    // `path` stays empty when the message carries no usable "refs", which is how a plain cancel
    // looks.
    struct Reply {
        uint32 what;
        std::string path;
    };

    void MessageReceived(BMessage* message) override
    {
        entry_ref ref;
        std::string path;
        if (message->FindRef("refs", &ref) == B_OK && pellorin::storage::RefPath(ref) != nullptr)
            path = pellorin::storage::RefPath(ref);
        // Messages arrive on the looper's thread while the test reads from its own, so both sides
        // take this lock.
        std::lock_guard<std::mutex> guard(fLock);
        fReplies.push_back(Reply{message->what, path});
    }

    // Returns a copy, so the caller can inspect it without holding the lock.
    std::vector<Reply> Replies()
    {
        std::lock_guard<std::mutex> guard(fLock);
        return fReplies;
    }

private:
    std::mutex fLock;
    std::vector<Reply> fReplies;
};

class FilePanelTest : public StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        headless::Reset();
        fLooper = new ReplyLooper();
        // Taken while the looper is alive: a BLooper deletes itself on quitting, so TearDown can
        // wait only by id.
        fLooperId = LooperIdOf(fLooper);
        fLooper->Run();
    }

    void TearDown() override
    {
        // Quitting is asynchronous; the wait that follows keeps the looper from outliving its
        // test.
        fLooper->PostMessage(B_QUIT_REQUESTED);
        EXPECT_TRUE(WaitUntilGone(fLooperId));
        StorageTest::TearDown();
    }

    std::unique_ptr<BFilePanel> MakePanel(const entry_ref* directory, BMessage* message)
    {
        BMessenger target(fLooper);
        // The trailing arguments are: single selection, the reply message, no filter, not modal,
        // and hide once a choice is made.
        return std::make_unique<BFilePanel>(
            B_OPEN_PANEL, &target, directory, B_FILE_NODE | B_DIRECTORY_NODE, false, message, nullptr, false, true);
    }

    ReplyLooper* fLooper = nullptr;
    int64 fLooperId = 0;
};

}   // namespace

TEST_F(FilePanelTest, AChoiceSendsTheReplyAndThenCancel)
{
    BMessage message(kChosen);
    message.AddInt32("kept", 7);
    auto panel = MakePanel(nullptr, &message);
    EXPECT_EQ(headless::PanelCount(), 1);
    panel->Show();
    EXPECT_TRUE(panel->IsShowing());
    std::string chosen = MakeFile("\xff\xfe.jpg");
    headless::AnswerPanel(chosen);
    EXPECT_FALSE(panel->IsShowing());
    // Without this wait the replies might still be queued.
    ASSERT_TRUE(WaitUntilIdle(fLooper));
    auto replies = fLooper->Replies();
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].what, kChosen);
    EXPECT_EQ(replies[0].path, chosen);
    // The choice also hides the panel, and hiding sends its own B_CANCEL, after the reply.
    EXPECT_EQ(replies[1].what, uint32(B_CANCEL));
    EXPECT_EQ(replies[1].path, "");
}

TEST_F(FilePanelTest, DismissingOrHidingSendsOnlyCancel)
{
    auto panel = MakePanel(nullptr, nullptr);
    panel->Show();
    headless::DismissPanel();
    panel->Show();
    panel->Hide();
    panel->Hide();   // already hidden: nothing more
    ASSERT_TRUE(WaitUntilIdle(fLooper));
    auto replies = fLooper->Replies();
    // One cancel for the dismissal and one for the first Hide; the second Hide adds none.
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].what, uint32(B_CANCEL));
    EXPECT_EQ(replies[1].what, uint32(B_CANCEL));
    EXPECT_EQ(headless::PanelShowCount(), 2);
}

TEST_F(FilePanelTest, WithoutAMessageTheReplyIsRefsReceived)
{
    auto panel = MakePanel(nullptr, nullptr);
    panel->Show();
    headless::AnswerPanel(fDir);
    ASSERT_TRUE(WaitUntilIdle(fLooper));
    auto replies = fLooper->Replies();
    // Guards the access to the first reply below.
    ASSERT_FALSE(replies.empty());
    EXPECT_EQ(replies[0].what, uint32(B_REFS_RECEIVED));
    EXPECT_EQ(replies[0].path, fDir);
}

TEST_F(FilePanelTest, StartsInItsDirectoryOrAtHome)
{
    const char* home = getenv("HOME");
    ASSERT_NE(home, nullptr);
    entry_ref here;
    pellorin::storage::SetRefPath(&here, fDir.c_str());
    entry_ref gone;
    pellorin::storage::SetRefPath(&gone, At("gone").c_str());

    auto panel = MakePanel(&here, nullptr);
    panel->Show();
    EXPECT_EQ(headless::PanelDirectory(), fDir);
    // This directory was never created, so the panel must fall back to the home directory. Show is
    // called again while the panel is already showing and must still pick up the change.
    panel->SetPanelDirectory(&gone);
    panel->Show();
    EXPECT_EQ(headless::PanelDirectory(), home);
    panel->SetPanelDirectory(nullptr);
    panel->Show();
    EXPECT_EQ(headless::PanelDirectory(), home);
    EXPECT_EQ(headless::PanelCount(), 1) << "showing again reuses the one panel";
}

TEST_F(FilePanelTest, AnAnswerAfterThePanelIsGoneIsHarmless)
{
    auto panel = MakePanel(nullptr, nullptr);
    panel->Show();
    panel.reset();
    EXPECT_FALSE(headless::PanelShowing());
    headless::AnswerPanel(fDir);
    headless::DismissPanel();
    ASSERT_TRUE(WaitUntilIdle(fLooper));
    // Not even a cancel: destroying a panel that is showing sends nothing, nor do the late answer
    // and dismissal.
    EXPECT_TRUE(fLooper->Replies().empty());
}
