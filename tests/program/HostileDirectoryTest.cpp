// A show over a directory of hostile entries plays through: every bad entry prints its
// line, the previous picture stays, and nothing crashes or hangs (each step is bounded by
// the fixture's watchdog).
#include "ProgramFixture.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "MessageCodes.h"

namespace {

uint32 Crc32(const std::string& bytes)
{
    uint32 crc = 0xffffffff;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; bit++)
            crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

std::string BigEndian(uint32 value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// A PNG whose header declares width x height and which holds no picture data.
std::string PngDeclaring(uint32 width, uint32 height)
{
    std::string ihdr = "IHDR" + BigEndian(width) + BigEndian(height) + std::string("\x08\x02\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + BigEndian(13) + ihdr + BigEndian(Crc32(ihdr));
}

// The first half of a real JPEG from the picture corpus.
std::string TruncatedJpeg()
{
    for (const auto& entry : std::filesystem::directory_iterator(std::string(PELLORIN_CORPUS) + "/files")) {
        std::string name = entry.path().filename().string();
        if (name.rfind("ok-jpeg-", 0) == 0 && entry.is_regular_file() && entry.file_size() > 20000) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            return bytes.substr(0, bytes.size() / 2);
        }
    }
    return {};
}

}   // namespace

class HostileDirectoryTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        OpenWindow();
        BMessage noDelay(MSG_SET_PERIOD);
        noDelay.AddInt32("period", 0);
        Send(&noDelay);
        Send(MSG_TOGGLE_LOOP);
    }

    void AddPicture(const std::string& name, uint32 colour)
    {
        fDirectory.Write(name, SolidPng(16, 16, colour));
        fPictures[name] = colour;
    }

    // Plays every entry once and checks, entry by entry, what is on screen and printed.
    // `either` entries may show a picture or fail.
    void PlayThrough(const std::set<std::string>& either = {})
    {
        std::vector<std::string> order = DirectoryOrder(fDirectory.Path());
        StdoutCapture output;
        Send(MSG_PLAY);
        uint32 onScreen = 0;
        std::string expected;
        for (const std::string& name : order) {
            size_t printedBefore = output.Text().size();
            Pulse();
            uint32 now = CentreColour();
            std::string printed = output.Text().substr(printedBefore);
            std::string failure = "Complete failure in translation of '" + name + "'!\n";
            if (fPictures.count(name)) {
                onScreen = fPictures[name];
                EXPECT_EQ(now, onScreen) << name;
                EXPECT_EQ(printed, "") << name;
            } else if (either.count(name) && printed.empty()) {
                onScreen = now;
            } else {
                EXPECT_EQ(printed, failure) << name;
                EXPECT_EQ(now, onScreen) << "the previous picture stays for " << name;
            }
        }
        Pulse();   // the empty period after the last entry, then the loop goes on
        Pulse();
        EXPECT_FALSE(IsEnabled("Play")) << "the show is still running";
    }

    TemporaryDirectory fDirectory;
    std::map<std::string, uint32> fPictures;
};

TEST_F(HostileDirectoryTest, EveryKindOfBadEntryBetweenPictures)
{
    AddPicture("a.png", 0xff0000);
    AddPicture("b.png", 0x00ff00);
    AddPicture(std::string(251, 'n') + ".png", 0x0000ff);   // a 255-byte name
    AddPicture("\xff\xfe-not-utf8.png", 0xffff00);
    const std::string& dir = fDirectory.Path();

    ASSERT_EQ(mkfifo((dir + "/fifo.jpg").c_str(), 0644), 0);
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string socketPath = dir + "/socket.png";
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(symlink("/dev/zero", (dir + "/zero.png").c_str()), 0);
    ASSERT_EQ(symlink("self.png", (dir + "/self.png").c_str()), 0);
    ASSERT_EQ(symlink("nowhere.png", (dir + "/dangling.png").c_str()), 0);
    fDirectory.Write("unreadable.png", "secret");
    chmod((dir + "/unreadable.png").c_str(), 0);
    fDirectory.MakeDirectory("subdirectory.jpg");
    fDirectory.Write("empty.png", "");
    fDirectory.Write("text.jpg", "This is not a JPEG at all.\n");
    fDirectory.Write("bomb.png", PngDeclaring(100000, 100000));
    std::string truncated = TruncatedJpeg();
    ASSERT_FALSE(truncated.empty());
    fDirectory.Write("truncated.jpg", truncated);

    Choose(dir);
    // As root an unreadable file is readable: then it is only a text file, which fails too.
    PlayThrough({"truncated.jpg"});
    close(sock);
}

TEST_F(HostileDirectoryTest, DirectoryDeletedOrPictureReplacedMidShow)
{
    AddPicture("a.png", 0xff0000);
    AddPicture("b.png", 0x00ff00);
    AddPicture("c.png", 0x0000ff);
    Choose(fDirectory.Path());
    std::vector<std::string> order = DirectoryOrder(fDirectory.Path());

    StdoutCapture output;
    Send(MSG_PLAY);
    Pulse();
    uint32 first = CentreColour();
    EXPECT_EQ(first, fPictures[order[0]]);

    // Replace the next picture with a directory of the same name.
    std::filesystem::remove(fDirectory.Path() + "/" + order[1]);
    std::filesystem::create_directory(fDirectory.Path() + "/" + order[1]);
    Pulse();
    EXPECT_EQ(output.Text(), "Complete failure in translation of '" + order[1] + "'!\n");
    EXPECT_EQ(CentreColour(), first);

    // Then the whole directory vanishes: the rest of the list fails entry by entry.
    std::filesystem::remove_all(fDirectory.Path());
    Pulse();
    EXPECT_EQ(output.Text(),
        "Complete failure in translation of '" + order[1]
            + "'!\n"
              "Complete failure in translation of '"
            + order[2] + "'!\n");
    EXPECT_EQ(CentreColour(), first);
    for (int i = 0; i < 4; i++)
        Pulse();
    EXPECT_FALSE(IsEnabled("Play")) << "the looping show goes on";
}

// A name is printed with its control bytes escaped, so it can neither act on the user's
// terminal nor forge a line; every other byte is printed as it is.
TEST_F(HostileDirectoryTest, FailureLinesEscapeControlBytesInNames)
{
    const std::map<std::string, std::string> printedAs = {
        {"\x1b]0;retitled\x07.txt", "\\033]0;retitled\\007.txt"},
        {"\x1b[2J\x1b[H-clear.txt", "\\033[2J\\033[H-clear.txt"},
        {"x'!\nComplete failure in translation of 'forged", "x'!\\012Complete failure in translation of 'forged"},
        {"carriage\rreturn.txt", "carriage\\015return.txt"},
        {"tab\tand\x01one.txt", "tab\\011and\\001one.txt"},
        {"delete\x7f.txt", "delete\\177.txt"},
        {"utf8-csi-\xc2\x9b"
         "2J.txt",
            "utf8-csi-\\302\\2332J.txt"},
        {"utf8-c1-edges-\xc2\x80\xc2\x9f.txt", "utf8-c1-edges-\\302\\200\\302\\237.txt"},
        {"utf8-text-\xc2\xa0\xc3\xa9\xe2\x82\xac.txt", "utf8-text-\xc2\xa0\xc3\xa9\xe2\x82\xac.txt"},
        {"not-utf8-\x9b\xff\xc2.txt", "not-utf8-\x9b\xff\xc2.txt"},
        {"back\\slash 'quoted'.txt", "back\\slash 'quoted'.txt"},
    };
    for (const auto& [name, printed] : printedAs)
        fDirectory.Write(name, "not a picture");
    Choose(fDirectory.Path());

    StdoutCapture output;
    Send(MSG_PLAY);
    std::string expected;
    for (const std::string& name : DirectoryOrder(fDirectory.Path())) {
        Pulse();
        expected += "Complete failure in translation of '" + printedAs.at(name) + "'!\n";
    }
    EXPECT_EQ(output.Text(), expected);
}

TEST_F(HostileDirectoryTest, BadDirectoryLineEscapesControlBytesInThePath)
{
    std::string path = fDirectory.MakeDirectory("gone\x1b[2J\n");
    Choose(path);
    std::filesystem::remove(path);
    StdoutCapture output;
    Send(MSG_PLAY);
    EXPECT_EQ(output.Text(), "Icon loading problem: bad directory (" + fDirectory.Path() + "/gone\\033[2J\\012)?\n");
}
