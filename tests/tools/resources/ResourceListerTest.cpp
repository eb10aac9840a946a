// pellorin-resources, run as a developer runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "ElfImage.h"
#include "ResourcePacker.h"
#include "TemporaryDirectory.h"

namespace {

// Runs the lister through a shell and checks its exit status and what it printed. RunLister merges
// both output streams and splits them into lines. One test walks the listing of a fixture from
// header to header; the parameterized one passes unsuitable arguments and expects a single
// explaining line.
struct ListerRun {
    // Stays -1 when the command could not be started or did not exit normally.
    int exitStatus = -1;
    std::vector<std::string> lines;   // standard output and error
};

ListerRun RunLister(const std::string& arguments)
{
    ListerRun run;
    // popen captures standard output alone, so the shell sends errors into the same pipe. Callers
    // quote the paths in arguments themselves.
    const std::string command = std::string("'") + PELLORIN_RESOURCES_LISTER + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return run;
    }
    std::string output;
    char buffer[4096];
    // Reads to end of file before pclose, so the lister can finish writing however long its
    // listing is.
    for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        output.append(buffer, n);
    const int status = pclose(pipe);
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream stream(output);
    // getline drops the newline, and the one that ends the output adds no empty line.
    for (std::string line; std::getline(stream, line);)
        run.lines.push_back(line);
    return run;
}

TEST(ResourceLister, ListsEachResourceFollowedByItsBytes)
{
    const ListerRun run = RunLister(std::string("'") + PELLORIN_RESOURCES_FIXTURE + "'");
    ASSERT_EQ(run.exitStatus, 0);

    // Each resource line is followed by its dump, 16 bytes a line.
    const std::pair<std::string, size_t> expected[] = {
        {"ICON 101 BEOS:L:STD_ICON 1024", 1024},
        {"MICN 101 BEOS:M:STD_ICON 256", 256},
        {"MIMS 1 BEOS:APP_SIG 34", 34},
        {"MIMS 2 BEOS:TYPE 35", 35},
        {"APPV 1 BEOS:APP_VERSION 680", 680},
        {"APPF 1 BEOS:APP_FLAGS 4", 4},
    };
    // Index of the current header; each round moves it past that header and its dump.
    size_t line = 0;
    for (const auto& [header, size] : expected) {
        ASSERT_LT(line, run.lines.size());
        EXPECT_EQ(run.lines[line], header);
        // Rounds up to whole lines: 34 bytes give 49 / 16 = 3 lines, and 4 bytes give 19 / 16 = 1.
        const size_t dumpLines = (size + 15) / 16;
        for (size_t i = 1; i <= dumpLines; i++)
            ASSERT_EQ(run.lines.at(line + i).rfind("    ", 0), 0u) << header << ", dump line " << i;
        line += 1 + dumpLines;
    }
    // Nothing may follow the last dump: 6 headers and 64 + 16 + 3 + 3 + 43 + 1 dump lines make
    // 136.
    EXPECT_EQ(line, run.lines.size());

    const auto header = std::find(run.lines.begin(), run.lines.end(), "MIMS 1 BEOS:APP_SIG 34");
    ASSERT_LE(header + 4, run.lines.end());
    // The 34 bytes fill two lines and leave two bytes at offset 0x20. The short line is padded to
    // keep the text column in place, and the zero byte shows as a dot.
    EXPECT_EQ(std::vector<std::string>(header + 1, header + 4),
        (std::vector<std::string>{
            "    00000000  61 70 70 6c 69 63 61 74  69 6f 6e 2f 78 2d 76 6e  |application/x-vn|",
            "    00000010  64 2e 5a 65 6c 6b 6f 72  2d 50 65 6c 6c 6f 72 69  |d.Zelkor-Pellori|",
            "    00000020  6e 00                                             |n.|",
        }));
    // Offsets restart at 0 for each resource, so the last one's four bytes stand at 00000000.
    EXPECT_EQ(run.lines.back(), "    00000000  00 00 00 00                                       |....|");
}

struct Refusal {
    const char* name;
    std::string file;   // relative to the case's directory; empty for no argument at all
    int exitStatus;
    const char* message;
};

// Names the case in failure messages.
void PrintTo(const Refusal& test, std::ostream* out)
{
    *out << test.name;
}

class ResourceListerRefusalTest : public testing::TestWithParam<Refusal> {};

TEST_P(ResourceListerRefusalTest, ExplainsAndFails)
{
    const TemporaryDirectory directory;
    directory.Write("script", std::string("#!/bin/sh\n"));
    // An ELF image around a pack of no resources, which must give the same message as an
    // executable without any.
    directory.Write("empty-section", Elf64Image(pellorin::resources::PackResources({})).Bytes());
    const Refusal& refusal = GetParam();
    std::string arguments;
    // "lister" stands for the tool's own binary, not a file in the directory. An empty name leaves
    // arguments empty, which leads to the usage message.
    if (refusal.file == "lister")
        arguments = std::string("'") + PELLORIN_RESOURCES_LISTER + "'";
    else if (!refusal.file.empty())
        arguments = "'" + directory.Path() + "/" + refusal.file + "'";

    const ListerRun run = RunLister(arguments);
    EXPECT_EQ(run.exitStatus, refusal.exitStatus);
    // Must stop the test on failure, since the next check reads the first line.
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_NE(run.lines[0].find(refusal.message), std::string::npos) << run.lines[0];
}

// Status 1 marks a file that cannot be listed, 2 a wrong command line. "missing" is never written
// to the directory.
INSTANTIATE_TEST_SUITE_P(ResourceLister, ResourceListerRefusalTest,
    testing::Values(Refusal{"ExecutableWithoutResources", "lister", 1, "has no resources"},
        Refusal{"EmptyResourceSection", "empty-section", 1, "has no resources"},
        Refusal{"NotElf", "script", 1, "is not an ELF executable"}, Refusal{"Missing", "missing", 1, "does not exist"},
        Refusal{"NoArgument", "", 2, "usage: pellorin-resources EXECUTABLE"}),
    [](const testing::TestParamInfo<Refusal>& test) { return test.param.name; });

}   // namespace
