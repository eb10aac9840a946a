// The decoder process's confinement, tried from inside: a child confines itself as the
// decoder does, then makes one call that a decoder never needs. Each must fail or end the
// child; reading the system's libraries must still work.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "Confinement.h"
#include "TemporaryDirectory.h"
#include "translation/DecoderProtocol.h"

namespace {

// Forks a child for each attempt, confines it, makes one call there and turns the child's exit
// status into an Outcome. The mask of layers the kernel refused comes back separately through a
// pipe, so a test can tell what this kernel supports from what the call did. A table of forbidden
// calls feeds the parameterized test; the tests after it stand alone and check, among other
// things, which reads still work.
enum class Outcome { Succeeded, Failed, Killed };

// Runs call in a confined child; call returns true when the system did what it asked.
Outcome InConfinedChild(const std::function<bool()>& call, uint32* refusedLayers = nullptr)
{
    int report[2];
    if (pipe(report) != 0)
        return Outcome::Killed;
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        const uint32 refused = pellorin::decoder::Confine();
        // Sent before the call, so the mask reaches the parent even when the call ends the child.
        if (write(report[1], &refused, sizeof(refused)) != ssize_t(sizeof(refused)))
            _exit(3);
        // _exit leaves without running the exit handlers and destructors inherited from the test
        // process.
        _exit(call() ? 1 : 0);
    }
    // While the parent held its own copy of the write end, the read below would never see end of
    // file if the child died before reporting.
    close(report[1]);
    uint32 refused = ~0u;
    // The caller's variable changes only after a complete report, so its starting value decides
    // what a missing one means.
    if (read(report[0], &refused, sizeof(refused)) == ssize_t(sizeof(refused)) && refusedLayers != nullptr)
        *refusedLayers = refused;
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 1)
        return Outcome::Succeeded;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return Outcome::Failed;
    // Death by a signal ends here, and so does exit status 3, a report that could not be written.
    return Outcome::Killed;
}

struct Forbidden {
    const char* name;
    std::function<bool(const std::string& folder)> call;
};

// GoogleTest finds this overload by argument type and prints the name instead of the object's raw
// bytes.
void PrintTo(const Forbidden& c, std::ostream* out)
{
    *out << c.name;
}

class ConfinementTest : public ::testing::TestWithParam<Forbidden> {};

TEST_P(ConfinementTest, RefusesWhatADecoderNeverDoes)
{
    // Made before the fork, while writing is still allowed. The child leaves through _exit, so
    // only the parent removes the directory.
    TemporaryDirectory folder("confinement");
    folder.Write("existing", "bytes");
    const Outcome outcome = InConfinedChild([&] { return GetParam().call(folder.Path()); });
    // Failed and Killed are equally good here: the filter may return an error or the kernel may
    // end the child.
    EXPECT_NE(outcome, Outcome::Succeeded);
}

// A socket made before the confinement, as the decoder's own is.
bool ConnectsAfterwards()
{
    const int local = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    strcpy(address.sun_path + 1, "pellorin-confinement-test");   // abstract: no file
    return connect(local, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 || errno != EPERM;
}

// The descriptor is left open for the child's exit to close. The mode 0600 counts only when flags
// contain O_CREAT.
bool Opens(const std::string& path, int flags)
{
    return open(path.c_str(), flags | O_CLOEXEC, 0600) >= 0;
}

const Forbidden kForbidden[] = {
    {"Exec", [](const std::string&) { return execl("/bin/true", "true", nullptr) == 0; }},
    {"NetworkSocket", [](const std::string&) { return socket(AF_INET, SOCK_STREAM, 0) >= 0; }},
    {"LocalSocket", [](const std::string&) { return socket(AF_UNIX, SOCK_STREAM, 0) >= 0; }},
    {"OpenForWriting", [](const std::string& f) { return Opens(f + "/existing", O_WRONLY); }},
    {"OpenForReadingAndWriting", [](const std::string& f) { return Opens(f + "/existing", O_RDWR); }},
    {"OpenToCreate", [](const std::string& f) { return Opens(f + "/new", O_RDONLY | O_CREAT); }},
    {"OpenToTruncate", [](const std::string& f) { return Opens(f + "/existing", O_RDONLY | O_TRUNC); }},
    {"Creat", [](const std::string& f) { return creat((f + "/created").c_str(), 0600) >= 0; }},
    {"PtraceOfItself", [](const std::string&) { return ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0; }},
    {"PtraceOfItsParent", [](const std::string&) { return ptrace(PTRACE_ATTACH, getppid(), nullptr, nullptr) == 0; }},
    {"Unlink", [](const std::string& f) { return unlink((f + "/existing").c_str()) == 0; }},
};

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Calls, ConfinementTest, ::testing::ValuesIn(kForbidden),
    [](const ::testing::TestParamInfo<Forbidden>& c) { return std::string(c.param.name); });

TEST(Confinement, RefusesConnectingASocketMadeBefore)
{
    EXPECT_NE(InConfinedChild(ConnectsAfterwards), Outcome::Succeeded);
}

TEST(Confinement, StillReadsTheSystemsLibrariesAndItsOwnDescriptors)
{
    // Starts with every bit set, so that a report that never arrives fails the mask check below.
    uint32 refused = ~0u;
    EXPECT_EQ(
        InConfinedChild([] { return Opens("/etc/ld.so.cache", O_RDONLY) && Opens("/usr/share", O_RDONLY); }, &refused),
        Outcome::Succeeded);
    // What this kernel refused, for the record; the other layers hold regardless.
    RecordProperty("refused_layers", std::to_string(refused));
    // Only these two layers are required of the kernel; refused resource limits or file access
    // rules do not fail the test.
    EXPECT_EQ(refused
            & (pellorin::translation::decoder::kNoNewPrivileges | pellorin::translation::decoder::kSystemCallFilter),
        0u);
}

TEST(Confinement, ReadsNoFileOutsideTheSystemsFolders)
{
    TemporaryDirectory folder("confinement");
    const std::string secret = folder.Write("secret", "bytes");
    // Starts at 0, unlike in the test above, so that a missing report does not look like a refused
    // layer and skip the test.
    uint32 refused = 0;
    const Outcome outcome = InConfinedChild([&] { return Opens(secret, O_RDONLY); }, &refused);
    // Without the file access rules nothing stops this read: the system call filter refuses opens
    // that write, create or truncate, and lets O_RDONLY through.
    if ((refused & pellorin::translation::decoder::kFileAccessRules) != 0)
        GTEST_SKIP() << "this kernel refuses Landlock";
    EXPECT_NE(outcome, Outcome::Succeeded);
}

}   // namespace
