// The show's states, timing, order and failures, observed through the menus' states, the
// pixels on screen, the beeps and what the program prints.
#include "ProgramFixture.h"

#include <unistd.h>

#include <filesystem>
#include <map>

#include "MessageCodes.h"

namespace headless = pellorin::headless;

namespace {

// Drives the slide show by sending it messages on a virtual clock and reads the result back from
// menu states, the colour at the centre of the view, beeps and printed text. Most tests fill a
// temporary directory with solid colours, choose it, send Play and then ticks or pulses. A tick
// moves the show on only when the clock is strictly past the due time, so several checks sit one
// microsecond apart. The expected sequence comes from reading the directory back, not from the
// order in which files were written.
const uint32 kBlack = 0x000000;

// Carries the period as an int32 number of seconds, so 0 means No Delay and 60 the 1 Minute item.
BMessage PeriodMessage(int32 seconds)
{
    BMessage message(MSG_SET_PERIOD);
    message.AddInt32("period", seconds);
    return message;
}

}   // namespace

class PlaybackTest : public ProgramTest {
protected:
    // Table tests call TearDown() and SetUp() again for each row to get a new window. The
    // fixture's own members survive that, so the files in fDirectory stay while the playback state
    // starts afresh.
    void SetUp() override
    {
        ProgramTest::SetUp();
        OpenWindow();
    }

    // The directory holds count solid pictures and nothing else; fColours maps each name to
    // its colour.
    void MakePictures(int count)
    {
        // Earlier rows of a table may have left more files than count, so everything goes first.
        for (const std::string& name : DirectoryOrder(fDirectory.Path()))
            std::filesystem::remove_all(fDirectory.Path() + "/" + name);
        fColours.clear();
        // One distinct colour per position; count must not exceed the five given here.
        const uint32 colours[] = {0xff0000, 0x00ff00, 0x0000ff, 0xffff00, 0x00ffff};
        for (int i = 0; i < count; i++) {
            std::string name = "picture" + std::to_string(i) + ".png";
            fDirectory.Write(name, SolidPng(40, 30, colours[i]));
            fColours[name] = colours[i];
        }
        // Read back from disk because the directory's order need not be the order of writing:
        // position 0 may well be picture2.png.
        fOrder = DirectoryOrder(fDirectory.Path());
    }

    void SendPeriod(int32 seconds)
    {
        BMessage message = PeriodMessage(seconds);
        Send(&message);
    }

    // Both lookups use at(), so a position past the list, or a name without a colour such as a
    // text file, throws and fails the test instead of comparing with a made-up colour.
    uint32 ColourAt(size_t position) { return fColours.at(fOrder.at(position)); }

    // "Running", "Paused" or "Stopped", as the Controls menu shows it.
    std::string State()
    {
        // Three menu items give eight combinations, of which three are legal; any other yields
        // "inconsistent", which matches no expected state and so fails the comparison.
        bool play = IsEnabled("Play");
        bool stop = IsEnabled("Stop");
        bool pause = IsEnabled("Pause");
        if (!play && stop && pause)
            return "Running";
        if (play && stop && !pause)
            return "Paused";
        if (play && !stop && !pause)
            return "Stopped";
        return "inconsistent";
    }

    TemporaryDirectory fDirectory;
    std::map<std::string, uint32> fColours;
    // Snapshot of the directory; a test that adds or removes files must read it again before using
    // ColourAt().
    std::vector<std::string> fOrder;
};

TEST_F(PlaybackTest, StateTable)
{
    MakePictures(3);
    struct Case {
        const char* name;
        bool chooseDirectory;
        std::vector<uint32> commands;
        const char* state;
        bool panelShowing;
    };
    const Case cases[] = {
        {"nothing yet", false, {}, "Stopped", false},
        {"play without a directory waits for one", false, {MSG_PLAY}, "Stopped", true},
        {"play with a directory runs", true, {MSG_PLAY}, "Running", false},
        {"pause while running", true, {MSG_PLAY, MSG_PAUSE}, "Paused", false},
        {"stop while running", true, {MSG_PLAY, MSG_STOP}, "Stopped", false},
        {"stop while paused", true, {MSG_PLAY, MSG_PAUSE, MSG_STOP}, "Stopped", false},
        {"play while paused resumes", true, {MSG_PLAY, MSG_PAUSE, MSG_PLAY}, "Running", false},
        {"play while running restarts", true, {MSG_PLAY, MSG_PLAY}, "Running", false},
        {"pause while stopped", true, {MSG_PAUSE}, "Paused", false},
        {"pause before any play, then play", true, {MSG_PAUSE, MSG_PLAY}, "Running", false},
        {"forward, back and loop keep paused", true, {MSG_PLAY, MSG_PAUSE, MSG_FORWARD, MSG_BACK, MSG_TOGGLE_LOOP},
            "Paused", false},
        {"forward and back keep running", true, {MSG_PLAY, MSG_FORWARD, MSG_FORWARD, MSG_BACK}, "Running", false},
        {"ticks keep stopped", true, {MSG_TICK, MSG_TICK}, "Stopped", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window for every row.
        TearDown();
        SetUp();
        if (c.chooseDirectory) {
            Choose(fDirectory.Path());
            // The panel must be gone before the commands run, so that panelShowing below reports
            // only what they caused.
            ASSERT_FALSE(headless::PanelShowing());
        }
        for (uint32 command : c.commands)
            Send(command);
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(headless::PanelShowing(), c.panelShowing);
    }
}

TEST_F(PlaybackTest, SlidesFollowTheDirectoryOrderAtThePeriod)
{
    MakePictures(3);
    Choose(fDirectory.Path());
    Send(MSG_PLAY);
    EXPECT_EQ(CentreColour(), kBlack) << "nothing is shown before the first tick";

    Pulse();
    EXPECT_EQ(CentreColour(), ColourAt(0));
    // The default period is three seconds: six more pulses keep the slide, the seventh
    // (3.5 s later) is the first strictly after its due time.
    for (int i = 0; i < 6; i++)
        Pulse();
    EXPECT_EQ(CentreColour(), ColourAt(0));
    Pulse();
    EXPECT_EQ(CentreColour(), ColourAt(1));
}

TEST_F(PlaybackTest, TickAtTheDueTimeDoesNothingAndThePeriodRunsFromTheShowing)
{
    MakePictures(2);
    Choose(fDirectory.Path());
    // Taken before Play while the virtual clock stands still, so it equals the due time of the
    // first slide.
    bigtime_t start = system_time();
    Send(MSG_PLAY);
    Send(MSG_TICK);
    EXPECT_EQ(CentreColour(), kBlack) << "a tick equal to the due time does nothing";

    headless::SetTime(start + 1);
    Send(MSG_TICK);
    EXPECT_EQ(CentreColour(), ColourAt(0));

    // The slide appeared at start + 1, so it is due at start + 3000001, not at start + 3000000:
    // the period counts from the showing.
    headless::SetTime(start + 1 + 3000000);
    // Moving the clock may pulse, so let that be handled before the test's own tick.
    WaitIdle();
    Send(MSG_TICK);
    EXPECT_EQ(CentreColour(), ColourAt(0));
    headless::SetTime(start + 2 + 3000000);
    Send(MSG_TICK);
    EXPECT_EQ(CentreColour(), ColourAt(1));
}

TEST_F(PlaybackTest, NoDelayShowsOneSlidePerTickAndLoopsWithoutABeep)
{
    MakePictures(2);
    Choose(fDirectory.Path());
    // With period 0 a slide is due at the moment it is shown, so each later pulse moves on by one.
    SendPeriod(0);
    Send(MSG_TOGGLE_LOOP);
    Send(MSG_PLAY);
    Pulse();
    EXPECT_EQ(CentreColour(), ColourAt(0));
    Pulse();
    EXPECT_EQ(CentreColour(), ColourAt(1));
    Pulse();
    EXPECT_EQ(CentreColour(), ColourAt(0)) << "after the last slide the show loops to the first";
    EXPECT_EQ(headless::BeepCount(), 0);
    EXPECT_EQ(State(), "Running");
}

TEST_F(PlaybackTest, WithoutLoopTheShowStopsWithABeepOnTheLastSlide)
{
    MakePictures(2);
    Choose(fDirectory.Path());
    SendPeriod(0);
    Send(MSG_PLAY);
    Pulse();
    EXPECT_EQ(headless::BeepCount(), 0);
    // The last entry ends the show in the very tick that shows it, without waiting out its period.
    Pulse();
    EXPECT_EQ(CentreColour(), ColourAt(1));
    EXPECT_EQ(headless::BeepCount(), 1) << "the beep sounds as the last picture is shown";
    EXPECT_EQ(State(), "Stopped");
    Pulse();
    EXPECT_EQ(CentreColour(), ColourAt(1));
    EXPECT_EQ(headless::BeepCount(), 1);

    Send(MSG_TOGGLE_LOOP);
    Pulse();
    EXPECT_EQ(State(), "Stopped") << "toggling loop after the end starts nothing";
}

TEST_F(PlaybackTest, ShowStartsAtTheChosenFileAndLoopsBackToTheFirstEntry)
{
    MakePictures(3);
    Choose(fDirectory.Path() + "/" + fOrder[1]);
    SendPeriod(0);
    Send(MSG_TOGGLE_LOOP);
    Send(MSG_PLAY);
    std::vector<uint32> shown;
    // Five pulses go past the wrap, which tells a loop to entry 0 from one that returns to the
    // chosen file: the latter would show entry 1 third.
    for (int i = 0; i < 5; i++) {
        Pulse();
        shown.push_back(CentreColour());
    }
    // Entry 1, entry 2, then (No Delay: the period after the last entry is empty) the loop
    // goes on from entry 0, which came before the chosen file.
    EXPECT_EQ(shown, (std::vector<uint32>{ColourAt(1), ColourAt(2), ColourAt(0), ColourAt(1), ColourAt(2)}));
}

TEST_F(PlaybackTest, ChosenFileThatVanishedStartsAtTheFirstEntry)
{
    MakePictures(3);
    std::string chosen = fDirectory.Path() + "/" + fOrder[2];
    Choose(chosen);
    // Deleted between choosing and Play, so the name is missing from the list that the show reads.
    unlink(chosen.c_str());
    // Two names remain, and position 0 has to mean the first of those.
    fOrder = DirectoryOrder(fDirectory.Path());
    Send(MSG_PLAY);
    Pulse();
    EXPECT_EQ(CentreColour(), ColourAt(0));
}

TEST_F(PlaybackTest, ForwardAndBackStayWithinTheListAndKeepTheState)
{
    MakePictures(3);
    Choose(fDirectory.Path());
    // Play reads the list and Stop halts the show before any tick, which leaves three names loaded
    // with none shown.
    Send(MSG_PLAY);
    Send(MSG_STOP);
    EXPECT_FALSE(IsEnabled("Back"));
    EXPECT_TRUE(IsEnabled("Forward")) << "index -1 with three names";

    Send(MSG_BACK);
    EXPECT_EQ(CentreColour(), kBlack) << "Back at -1 does nothing";
    Send(MSG_FORWARD);
    EXPECT_EQ(CentreColour(), ColourAt(0));
    Send(MSG_FORWARD);
    Send(MSG_FORWARD);
    EXPECT_EQ(CentreColour(), ColourAt(2));
    EXPECT_FALSE(IsEnabled("Forward"));
    Send(MSG_FORWARD);
    EXPECT_EQ(CentreColour(), ColourAt(2)) << "Forward at the last entry does nothing";
    Send(MSG_BACK);
    EXPECT_EQ(CentreColour(), ColourAt(1));
    EXPECT_EQ(State(), "Stopped");
}

TEST_F(PlaybackTest, SetPeriodWhileRunningAppliesFromTheNextSlide)
{
    MakePictures(3);
    Choose(fDirectory.Path());
    bigtime_t start = system_time();
    Send(MSG_PLAY);
    headless::SetTime(start + 1);
    Send(MSG_TICK);   // slide 0, due at start + 1 + 3 s
    SendPeriod(60);
    headless::SetTime(start + 2 + 3000000);
    Send(MSG_TICK);
    EXPECT_EQ(CentreColour(), ColourAt(1)) << "the slide on the view kept its due time";
    // Slide 1 appeared at start + 3000002 and now stays for 60 s. Thirty seconds later it would
    // long be gone under the old period of 3 s.
    headless::SetTime(start + 2 + 3000000 + 30000000);
    Send(MSG_TICK);
    EXPECT_EQ(CentreColour(), ColourAt(1)) << "the new period applies to the next slide";
    EXPECT_TRUE(IsMarked("1 Minute"));
    EXPECT_FALSE(IsMarked("3 Seconds"));

    BMessage noField(MSG_SET_PERIOD);
    Send(&noField);
    EXPECT_TRUE(IsMarked("1 Minute")) << "a period message without the field changes nothing";
}

TEST_F(PlaybackTest, ResumeAfterPauseBeforePlayDoesNotRestart)
{
    MakePictures(3);
    Choose(fDirectory.Path());
    SendPeriod(0);
    Send(MSG_PAUSE);
    Send(MSG_PLAY);   // a fresh start that leaves the pause flag set
    Pulse();
    Pulse();
    EXPECT_EQ(CentreColour(), ColourAt(1));
    Send(MSG_PLAY);   // resumes instead of restarting
    // Had the second Play restarted the list, this pulse would show position 0 instead of 2.
    Pulse();
    EXPECT_EQ(CentreColour(), ColourAt(2));
}

TEST_F(PlaybackTest, EntriesThatAreNoPicturesReportAndKeepThePreviousPicture)
{
    fDirectory.Write("first.png", SolidPng(40, 30, 0xff0000));
    fDirectory.Write("notes.txt", "not a picture\n");
    fDirectory.MakeDirectory("subdirectory");
    fDirectory.Write("last.png", SolidPng(40, 30, 0x0000ff));
    fColours = {{"first.png", 0xff0000}, {"last.png", 0x0000ff}};
    fOrder = DirectoryOrder(fDirectory.Path());

    Choose(fDirectory.Path());
    SendPeriod(0);
    StdoutCapture output;
    Send(MSG_PLAY);
    // Carried from entry to entry, since a failure leaves the picture alone; it stays black as
    // long as the first names on disk are no pictures.
    uint32 expected = kBlack;
    std::string expectedText;
    for (const std::string& name : fOrder) {
        // A failed entry uses up a tick like a shown one, so one pulse per name covers the list.
        Pulse();
        if (fColours.count(name))
            expected = fColours[name];
        else
            expectedText += "Complete failure in translation of '" + name + "'!\n";
        EXPECT_EQ(CentreColour(), expected) << name;
    }
    EXPECT_EQ(output.Text(), expectedText);
}

TEST_F(PlaybackTest, EmptyOrMissingDirectoryEndsOrIdlesByLoop)
{
    struct Case {
        const char* name;
        bool missing;
        bool loop;
        int beeps;
        const char* state;
    };
    const Case cases[] = {
        {"empty, loop off", false, false, 1, "Stopped"},
        {"empty, loop on", false, true, 0, "Running"},
        {"missing, loop off", true, false, 1, "Stopped"},
        {"missing, loop on", true, true, 0, "Running"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        TemporaryDirectory directory;
        std::string path = directory.Path() + "/shown";
        std::filesystem::create_directory(path);
        Choose(path);
        // Removed only after it was chosen, so that Play meets a path that was valid earlier.
        if (c.missing)
            std::filesystem::remove(path);
        if (c.loop)
            Send(MSG_TOGGLE_LOOP);
        StdoutCapture output;
        Send(MSG_PLAY);
        // Three pulses show that the end beeps once, and that a looping show over nothing neither
        // stops nor repeats the bad directory line.
        for (int i = 0; i < 3; i++)
            Pulse();
        EXPECT_EQ(headless::BeepCount(), c.beeps);
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(output.Text(), c.missing ? "Icon loading problem: bad directory (" + path + ")?\n" : "");
        EXPECT_EQ(CentreColour(), kBlack);
    }
}

// The timing edge cases, each a timeline on the virtual clock: at each step the clock is
// set (which may pulse), the command is handled, and then the picture on the view, the
// beeps so far and the state are what the step says. Times are microseconds after Play.
TEST_F(PlaybackTest, TimelineEdgeCases)
{
    // Not a command: the test writes entry 0 again, in kRepainted.
    constexpr uint32 kRepaintFirstEntry = 0;
    // Not among the colours MakePictures() uses, so it can only come from the rewritten file.
    constexpr uint32 kRepainted = 0xff00ff;
    // Negative, so that it cannot be a position in the list.
    constexpr int kRepaintedEntry = -2;
    constexpr bigtime_t kSecond = 1000000;
    struct Step {
        bigtime_t at;
        uint32 command;
        int shown;   // the position whose picture is on the view, or kRepaintedEntry
        int beeps;
        const char* state;
    };
    struct Case {
        const char* name;
        int entries;
        bool loop;
        int32 period;   // seconds
        std::vector<Step> steps;
    };
    // Two rules explain the times: a shown slide is due one period after it appears, and a tick
    // acts only past that time. In the first row entry 1 appears at 3 s + 2 and is due at 6 s + 2;
    // Play at 4 s resets the list but not the due time, so entry 0 comes at 6 s + 3. In the third
    // row Forward shows the last entry at 2 s + 1, the tick at 5 s + 2 finds nothing left and
    // waits another period, and entry 0 returns at 8 s + 3.
    const Case cases[] = {
        {"play while running restarts the list at the old due time", 3, false, 3,
            {
                {1, MSG_TICK, 0, 0, "Running"},
                {3 * kSecond + 2, MSG_TICK, 1, 0, "Running"},   // due at 6 s + 2
                {4 * kSecond, MSG_PLAY, 1, 0, "Running"},
                {4 * kSecond + 1, MSG_TICK, 1, 0, "Running"},
                {6 * kSecond + 2, MSG_TICK, 1, 0, "Running"},
                {6 * kSecond + 3, MSG_TICK, 0, 0, "Running"},
            }},
        {"forward onto the last entry while running, loop off", 3, false, 3,
            {
                {1, MSG_TICK, 0, 0, "Running"},
                {1 * kSecond, MSG_FORWARD, 1, 0, "Running"},
                {2 * kSecond, MSG_FORWARD, 2, 0, "Running"},   // due at 5 s
                {2 * kSecond + 1, MSG_FORWARD, 2, 0, "Running"},
                {5 * kSecond, MSG_TICK, 2, 0, "Running"},
                {5 * kSecond + 1, MSG_TICK, 2, 1, "Stopped"},
            }},
        {"forward onto the last entry while running, loop on", 3, true, 3,
            {
                {1, MSG_TICK, 0, 0, "Running"},
                {2 * kSecond, MSG_FORWARD, 1, 0, "Running"},
                {2 * kSecond + 1, MSG_FORWARD, 2, 0, "Running"},   // due at 5 s + 1
                {5 * kSecond + 2, MSG_TICK, 2, 0, "Running"},   // nothing after it; due at 8 s + 2
                {8 * kSecond + 2, MSG_TICK, 2, 0, "Running"},
                {8 * kSecond + 3, MSG_TICK, 0, 0, "Running"},
            }},
        {"loop waits one whole period after the last entry", 2, true, 5,
            {
                {1, MSG_TICK, 0, 0, "Running"},
                {5 * kSecond + 2, MSG_TICK, 1, 0, "Running"},   // the last; due at 10 s + 2
                {10 * kSecond + 2, MSG_TICK, 1, 0, "Running"},
                {10 * kSecond + 3, MSG_TICK, 0, 0, "Running"},
            }},
        {"a single entry without loop ends in the tick that shows it", 1, false, 3,
            {
                {1, MSG_TICK, 0, 1, "Stopped"},
                {10 * kSecond, MSG_TICK, 0, 1, "Stopped"},
            }},
        {"a single entry with loop is loaded again every period", 1, true, 3,
            {
                {1, MSG_TICK, 0, 0, "Running"},
                {1 * kSecond, kRepaintFirstEntry, 0, 0, "Running"},
                {3 * kSecond + 1, MSG_TICK, 0, 0, "Running"},
                {3 * kSecond + 2, MSG_TICK, kRepaintedEntry, 0, "Running"},
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        MakePictures(c.entries);
        Choose(fDirectory.Path());
        SendPeriod(c.period);
        if (c.loop)
            Send(MSG_TOGGLE_LOOP);
        bigtime_t start = system_time();
        Send(MSG_PLAY);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(testing::Message() << "at " << step.at << " us");
            headless::SetTime(start + step.at);
            // Lets a pulse set off by the clock finish before the step's own command. If both tick
            // at the same instant, the second finds the new slide not yet due, as the periods here
            // are 3 or 5 s.
            WaitIdle();
            if (step.command == kRepaintFirstEntry)
                fDirectory.Overwrite(fOrder[0], SolidPng(40, 30, kRepainted));
            else
                Send(step.command);
            // The marker is tested first because ColourAt(-2) would turn into a huge position and
            // throw.
            EXPECT_EQ(CentreColour(), step.shown == kRepaintedEntry ? kRepainted : ColourAt(step.shown));
            EXPECT_EQ(headless::BeepCount(), step.beeps);
            EXPECT_EQ(State(), step.state);
        }
    }
}

// Each Period item, chosen in the menu, is marked and keeps a slide up for its own period.
TEST_F(PlaybackTest, EveryPeriodItemSetsItsPeriod)
{
    const std::pair<const char*, bigtime_t> items[] = {{"No Delay", 0}, {"1 Second", 1}, {"3 Seconds", 3},
        {"5 Seconds", 5}, {"10 Seconds", 10}, {"1 Minute", 60}, {"5 Minutes", 300}};
    MakePictures(2);
    for (const auto& [label, seconds] : items) {
        SCOPED_TRACE(label);
        TearDown();
        SetUp();
        Choose(fDirectory.Path());
        // Goes through the menu rather than SendPeriod(), so the test covers the link from each
        // label to its period.
        ASSERT_TRUE(fHostWindow->ChooseMenuItem(label));
        WaitIdle();
        EXPECT_TRUE(IsMarked(label));
        bigtime_t start = system_time();
        Send(MSG_PLAY);
        headless::SetTime(start + 1);
        Send(MSG_TICK);
        ASSERT_EQ(CentreColour(), ColourAt(0));
        // For 1 Second, slide 0 is due at start + 1000001. For No Delay this is the same instant
        // as the tick before, which must still change nothing.
        headless::SetTime(start + 1 + seconds * 1000000);
        Send(MSG_TICK);
        EXPECT_EQ(CentreColour(), ColourAt(0)) << "the slide is due only after its period";
        headless::SetTime(start + 2 + seconds * 1000000);
        Send(MSG_TICK);
        EXPECT_EQ(CentreColour(), ColourAt(1));
    }
}
