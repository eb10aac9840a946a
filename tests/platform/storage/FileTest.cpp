/*
 * Checks that BFile opens regular files only, and that reads, writes and errors come back as the
 * right counts or status codes. The first test offers it a FIFO, a socket, a device and a folder,
 * directly or through links, each of which has to be refused. The others work on ordinary files in
 * the fixture's directory, covering read-only access, failed opens and writing. A failed open is
 * reported by InitCheck and again by later reads.
 */
#include <File.h>

#include <chrono>
#include <future>
#include <sys/socket.h>
#include <sys/un.h>

#include "StorageFixture.h"

using FileTest = StorageTest;

namespace {

// Opens on another thread so that an open that blocks fails the test instead of hanging it.
status_t OpenWithWatchdog(const std::string& path, bool* returned)
{
    auto opening = std::async(std::launch::async, [path] {
        BFile file(path.c_str(), B_READ_ONLY);
        return file.InitCheck();
    });
    *returned = opening.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    return *returned ? opening.get() : B_TIMED_OUT;
}

}   // namespace

TEST_F(FileTest, RefusesEverythingButRegularFilesAtOnce)
{
    std::string fifo = At("fifo");
    // A plain read-only open of a FIFO waits until a writer appears, so the file type has to be
    // dealt with without such a wait.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    MakeLink("fifo-link", "fifo");
    // Links are followed on opening, so the type that counts is the target's.
    MakeLink("zero-link", "/dev/zero");
    ASSERT_EQ(mkdir(At("folder").c_str(), 0755), 0);

    std::string socketPath = At("socket");
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, because the copy below includes the terminating zero.
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    // Binding is what creates the socket's node in the file system; no connection is needed.
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    const std::string refused[] = {fifo, At("fifo-link"), At("zero-link"), "/dev/zero", socketPath, At("folder")};
    for (const std::string& path : refused) {
        bool returned = false;
        status_t status = OpenWithWatchdog(path, &returned);
        if (!returned) {
            // Unblock the stuck open so the test can end, then fail.
            int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                close(writer);
            ADD_FAILURE() << "opening blocked: " << path;
            continue;
        }
        EXPECT_NE(status, B_OK) << path;
    }
    // The loop accepts any error; these pin down which: a folder has its own status, and other
    // special files share B_BAD_TYPE.
    EXPECT_EQ(BFile(At("folder").c_str(), B_READ_ONLY).InitCheck(), B_IS_A_DIRECTORY);
    EXPECT_EQ(BFile(fifo.c_str(), B_READ_ONLY).InitCheck(), B_BAD_TYPE);
    EXPECT_EQ(BFile(At("zero-link").c_str(), B_READ_ONLY).InitCheck(), B_BAD_TYPE);
    close(listener);
}

TEST_F(FileTest, ReadsARegularFileRelativeToTheWorkingDirectory)
{
    MakeFile("slide.jpg", "0123456789");
    ASSERT_EQ(chdir(fDir.c_str()), 0);
    BFile file;
    ASSERT_EQ(file.SetTo("slide.jpg", B_READ_ONLY), B_OK);
    EXPECT_TRUE(file.IsReadable());
    EXPECT_FALSE(file.IsWritable());
    off_t size = 0;
    ASSERT_EQ(file.GetSize(&size), B_OK);
    EXPECT_EQ(size, 10);

    char buffer[16] = {};
    // Asks for 16 bytes at offset 6 of a 10 byte file, so only the 4 that remain are read.
    EXPECT_EQ(file.ReadAt(6, buffer, sizeof(buffer)), 4);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(file.Position(), 0) << "ReadAt does not move the position";
    EXPECT_EQ(file.Read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "012");
    // Two back from the end of 10 is position 8, which leaves 2 bytes for the next read; the one
    // after it returns 0 for end of file, not an error.
    EXPECT_EQ(file.Seek(-2, SEEK_END), 8);
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 2);
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 0);
    EXPECT_EQ(file.ReadAt(-1, buffer, 1), B_BAD_VALUE);
    EXPECT_LT(file.Write("x", 1), 0) << "opened read-only";
}

TEST_F(FileTest, FailsCleanlyForMissingAndUnreadableFiles)
{
    BFile missing(At("missing").c_str(), B_READ_ONLY);
    EXPECT_EQ(missing.InitCheck(), B_ENTRY_NOT_FOUND);
    char byte;
    // The error from opening is kept and returned by reads, rather than a general one.
    EXPECT_EQ(missing.Read(&byte, 1), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(missing.ReadAt(0, &byte, 1), B_ENTRY_NOT_FOUND);
    off_t size;
    EXPECT_NE(missing.GetSize(&size), B_OK);
    EXPECT_FALSE(missing.IsReadable());
    EXPECT_EQ(BFile().InitCheck(), B_NO_INIT);

    std::string secret = MakeFile("secret.jpg", "x");
    // Root can read a file even with mode 0, so the open below is made through Unprivileged.
    ASSERT_EQ(chmod(secret.c_str(), 0), 0);
    EXPECT_EQ(Unprivileged([&] { return BFile(secret.c_str(), B_READ_ONLY).InitCheck(); }), B_PERMISSION_DENIED);
}

TEST_F(FileTest, WritesWhenAskedTo)
{
    // B_FAIL_IF_EXISTS makes creation exclusive: this open succeeds only because new.txt is not
    // there yet.
    BFile file(At("new.txt").c_str(), B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS);
    ASSERT_EQ(file.InitCheck(), B_OK);
    EXPECT_EQ(file.WriteAt(0, "abcdef", 6), 6);
    // Cuts "abcdef" to its first 3 bytes, so the read below gets 3 although it asks for 8.
    EXPECT_EQ(file.SetSize(3), B_OK);
    // The zero fill supplies the terminator for the string comparison, since ReadAt delivers only
    // the file's bytes.
    char buffer[8] = {};
    EXPECT_EQ(file.ReadAt(0, buffer, sizeof(buffer)), 3);
    EXPECT_STREQ(buffer, "abc");
    // The same flags now fail, as the file exists from the first open.
    EXPECT_EQ(BFile(At("new.txt").c_str(), B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS).InitCheck(), B_FILE_EXISTS);
}
