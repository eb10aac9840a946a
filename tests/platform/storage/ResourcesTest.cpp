// BResources on files that are not, or are no longer, what they claim to be: each is refused
// with a status, leaves nothing to read, and is never read out of bounds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <thread>

#include "ElfImage.h"
#include "ResourcePacker.h"
#include "Resources.h"
#include "TemporaryDirectory.h"
#include "storage/ResourceFormat.h"

using namespace pellorin::resources;

namespace {

constexpr type_code kTestType = FourCC("TEST");

// Two resources, the second empty.
std::vector<uint8> TestSection()
{
    // Ids 7 and 8 and the name "empty" are what the helpers below look up, so they must change
    // together.
    return PackResources({Resource{kTestType, 7, "test", {1, 2, 3}, 0}, Resource{kTestType, 8, "empty", {}, 0}});
}

// The check holds only if a refused object offers nothing: it asks for id 7, which the good
// section does contain, so a reader that reports an error but keeps its table is caught too.
void ExpectRefused(const BResources& resources, status_t expected)
{
    EXPECT_EQ(resources.InitCheck(), expected);
    EXPECT_EQ(resources.CountResources(), 0);
    EXPECT_EQ(resources.LoadResource(kTestType, 7, nullptr), nullptr);
}

// Works with either image class, since all it needs is Bytes(). A failed ASSERT leaves only this
// helper, so the caller goes on to its next image.
template<typename Image> void ExpectReadable(const Image& image)
{
    const TemporaryDirectory directory;
    const BResources resources(directory.Write("image", image.Bytes()).c_str());
    ASSERT_EQ(resources.InitCheck(), B_OK);
    ASSERT_EQ(resources.CountResources(), 2);
    size_t size = 0;
    const auto* data = static_cast<const uint8*>(resources.LoadResource(kTestType, 7, &size));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::vector<uint8>(data, data + size), (std::vector<uint8>{1, 2, 3}));
    // This lookup goes by name, not by id. An empty resource still gives a non-null pointer, which
    // keeps null for "not found", and size must drop from the 3 of the previous call to 0.
    EXPECT_NE(resources.LoadResource(kTestType, "empty", &size), nullptr);
    EXPECT_EQ(size, 0u);
}

// The control for every case below: the hand-made images are read, in both classes, also
// with bytes after the resources' end, as a compiler's padding of the section leaves.
TEST(HostileElf, HandMadeImagesAreRead)
{
    ExpectReadable(Elf64Image(TestSection()));
    ExpectReadable(Elf32Image(TestSection()));
    // The 13 extra bytes make the section longer than the total stored in its header, so the
    // reader has to accept a section that is larger than its contents.
    std::vector<uint8> padded = TestSection();
    padded.resize(padded.size() + 13, 0xa5);
    ExpectReadable(Elf64Image(padded));
}

// One way to break a good image. The function edits the ELF header, the section headers or the
// packed section (blob) before Bytes() turns them into a file, and expected is the status that
// this damage must give.
struct Spoiling {
    const char* name;
    std::function<void(Elf64Image&)> spoil;
    status_t expected;
};

// Names the case in failure messages.
void PrintTo(const Spoiling& test, std::ostream* out)
{
    *out << test.name;
}

// Offsets in the packed section: the header's fields, then the first entry's.
enum : size_t { kMagicAt = 0, kVersionAt = 4, kCountAt = 8, kTotalAt = 12 };
// The header's four fields end at byte 16, and the first entry follows. No case below changes that
// entry's first eight bytes.
enum : size_t { kNameOffsetAt = 24, kNameLengthAt = 28, kDataOffsetAt = 32, kDataSizeAt = 36 };

// Each case damages an otherwise good image, so the status belongs to that damage: B_BAD_TYPE when
// the identification is wrong, B_NAME_NOT_FOUND when no resource section can be found, B_BAD_DATA
// when sizes or contents contradict each other. The wrapping cases defeat a plain sum: a table at
// UINT64_MAX - 8 with three headers of 64 bytes would end at 183 after overflow, which looks
// inside the file. DataPastTheTotal puts three bytes at blob.size() - 2, so they end one byte too
// far.
const Spoiling kSpoilings[] = {
    {"NotElf", [](Elf64Image& e) { e.header.e_ident[EI_MAG1] = 'X'; }, B_BAD_TYPE},
    {"OtherByteOrder", [](Elf64Image& e) { e.header.e_ident[EI_DATA] = ELFDATA2MSB; }, B_BAD_TYPE},
    {"UnknownClass", [](Elf64Image& e) { e.header.e_ident[EI_CLASS] = 7; }, B_BAD_TYPE},
    {"NoSectionTable", [](Elf64Image& e) { e.header.e_shoff = 0; }, B_NAME_NOT_FOUND},
    {"TableBeyondTheEnd", [](Elf64Image& e) { e.header.e_shoff = 1 << 20; }, B_BAD_DATA},
    {"TableOffsetWrapsAround", [](Elf64Image& e) { e.header.e_shoff = UINT64_MAX - 8; }, B_BAD_DATA},
    {"TableRunsPastTheEnd", [](Elf64Image& e) { e.header.e_shnum = 200; }, B_BAD_DATA},
    {"TableEntriesTooSmall", [](Elf64Image& e) { e.header.e_shentsize = 16; }, B_BAD_DATA},
    {"NameTableIndexPastTheTable", [](Elf64Image& e) { e.header.e_shstrndx = 3; }, B_BAD_DATA},
    {"NameTableBeyondTheEnd", [](Elf64Image& e) { e.sections[e.kNames].sh_offset = 1 << 20; }, B_BAD_DATA},
    {"NameTableSizeWrapsAround", [](Elf64Image& e) { e.sections[e.kNames].sh_size = UINT64_MAX; }, B_BAD_DATA},
    {"SectionNamePastItsTable", [](Elf64Image& e) { e.sections[e.kResources].sh_name = 0xfffffff0; }, B_NAME_NOT_FOUND},
    {"SectionNamedOtherwise", [](Elf64Image& e) { e.sections[e.kResources].sh_name = 1; }, B_NAME_NOT_FOUND},
    {"SectionBeyondTheEnd", [](Elf64Image& e) { e.sections[e.kResources].sh_offset = 1 << 20; }, B_BAD_DATA},
    {"SectionSizeWrapsAround", [](Elf64Image& e) { e.sections[e.kResources].sh_size = UINT64_MAX; }, B_BAD_DATA},
    {"SectionWithoutBytes", [](Elf64Image& e) { e.sections[e.kResources].sh_type = SHT_NOBITS; }, B_BAD_DATA},
    {"SectionShorterThanItsHeader", [](Elf64Image& e) { e.sections[e.kResources].sh_size = 15; }, B_BAD_DATA},
    {"BadMagic", [](Elf64Image& e) { e.blob[kMagicAt] ^= 0xff; }, B_BAD_DATA},
    {"UnknownFormatVersion", [](Elf64Image& e) { StoreLE32(&e.blob[kVersionAt], 2); }, B_BAD_DATA},
    {"TotalPastTheSection", [](Elf64Image& e) { StoreLE32(&e.blob[kTotalAt], uint32(e.blob.size() + 1)); }, B_BAD_DATA},
    {"CountPastTheTotal", [](Elf64Image& e) { StoreLE32(&e.blob[kCountAt], 0xffffffff); }, B_BAD_DATA},
    {"DataPastTheTotal", [](Elf64Image& e) { StoreLE32(&e.blob[kDataOffsetAt], uint32(e.blob.size() - 2)); },
        B_BAD_DATA},
    {"DataSizeWrapsAround", [](Elf64Image& e) { StoreLE32(&e.blob[kDataSizeAt], 0xffffffff); }, B_BAD_DATA},
    {"NameWithoutItsNul",
        [](Elf64Image& e) { e.blob[LoadLE32(&e.blob[kNameOffsetAt]) + LoadLE32(&e.blob[kNameLengthAt])] = 'x'; },
        B_BAD_DATA},
    {"NameLengthWrapsAround", [](Elf64Image& e) { StoreLE32(&e.blob[kNameLengthAt], 0xffffffff); }, B_BAD_DATA},
};

class SpoiltElfTest : public testing::TestWithParam<Spoiling> {};

TEST_P(SpoiltElfTest, IsRefused)
{
    Elf64Image image(TestSection());
    // The damage must come before Bytes(), which builds the file from the image as it then stands.
    // The image is local, so no case sees another's changes.
    GetParam().spoil(image);
    const TemporaryDirectory directory;
    ExpectRefused(BResources(directory.Write("spoilt", image.Bytes()).c_str()), GetParam().expected);
}

// The case name becomes part of the test name, so it must be unique in the table and made of
// letters, digits or underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(HostileElf, SpoiltElfTest, testing::ValuesIn(kSpoilings),
    [](const testing::TestParamInfo<Spoiling>& test) { return test.param.name; });

TEST(HostileElf, TwoResourcesOfOneTypeAndIdAreRefused)
{
    // Names and data differ, so the shared type and id are all that is wrong here. A lookup by
    // type and id would have two answers.
    const std::vector<uint8> section =
        PackResources({Resource{kTestType, 7, "one", {1}, 0}, Resource{kTestType, 7, "two", {2}, 0}});
    const TemporaryDirectory directory;
    ExpectRefused(BResources(directory.Write("twins", Elf64Image(section).Bytes()).c_str()), B_BAD_DATA);
}

// Every prefix of a good file misses something it needs: the table lies at the end.
template<typename Image> void ExpectEveryPrefixRefused()
{
    const std::vector<uint8> bytes = Image(TestSection()).Bytes();
    const TemporaryDirectory directory;
    // Runs from the empty file to one byte short of the whole. The exact status is not checked
    // because it depends on the cut: an empty file is B_BAD_TYPE, while one cut after its ELF
    // header has a table beyond the end.
    for (size_t length = 0; length < bytes.size(); length++) {
        const BResources resources(
            directory.Write("prefix", std::vector<uint8>(bytes.begin(), bytes.begin() + ptrdiff_t(length))).c_str());
        EXPECT_NE(resources.InitCheck(), B_OK) << length << " bytes";
        EXPECT_EQ(resources.CountResources(), 0) << length << " bytes";
    }
}

TEST(HostileElf, EveryTruncationIsRefused)
{
    ExpectEveryPrefixRefused<Elf64Image>();
    ExpectEveryPrefixRefused<Elf32Image>();
}

// Whether needle occurs in haystack.
bool Contains(const std::vector<uint8>& haystack, const uint8* needle, size_t size)
{
    // An empty needle is found at the start, so a resource of size 0 counts as contained.
    return std::search(haystack.begin(), haystack.end(), needle, needle + size) != haystack.end();
}

// Whatever a single byte becomes, the reader either refuses the file or hands out only what
// the file holds; a read out of bounds shows under the sanitizers.
template<typename Image> void ExpectEveryByteChangeHandled()
{
    const std::vector<uint8> good = Image(TestSection()).Bytes();
    const TemporaryDirectory directory;
    for (size_t at = 0; at < good.size(); at++) {
        // Zero, the largest positive signed byte and all bits set push sizes and offsets to their
        // extremes. Where the byte already has the value, the file stays good and takes the
        // reading path below.
        for (const uint8 value : {uint8(0x00), uint8(0x7f), uint8(0xff)}) {
            std::vector<uint8> bytes = good;
            bytes[at] = value;
            const BResources resources(directory.Write("changed", bytes).c_str());
            if (resources.InitCheck() != B_OK) {
                EXPECT_EQ(resources.CountResources(), 0);
                continue;
            }
            // A changed type, id or name can still make a valid file, so the loop asks for what
            // the reader reports instead of expecting ids 7 and 8.
            for (int32 i = 0; i < resources.CountResources(); i++) {
                type_code type;
                int32 id;
                size_t size;
                const char* name;
                // The four variables above have no initial values, so the test must stop here if
                // the call fails.
                ASSERT_TRUE(resources.GetResourceInfo(i, &type, &id, &name, &size));
                size_t loadedSize = 0;
                // Type and id lead back to the same entry because a file with two equal pairs is
                // refused. That is why the two sizes must agree.
                const auto* data = static_cast<const uint8*>(resources.LoadResource(type, id, &loadedSize));
                ASSERT_NE(data, nullptr) << "byte " << at << " = " << int(value);
                EXPECT_EQ(loadedSize, size);
                // Searched in the changed bytes, not in the good ones, since the change may lie in
                // the data itself.
                EXPECT_TRUE(Contains(bytes, data, size)) << "byte " << at << " = " << int(value);
                // The extra byte is the terminating NUL, which has to come from the file as well.
                EXPECT_TRUE(Contains(bytes, reinterpret_cast<const uint8*>(name), std::strlen(name) + 1));
            }
        }
    }
}

TEST(HostileElf, EverySingleByteChangeIsHandled)
{
    ExpectEveryByteChangeHandled<Elf64Image>();
    ExpectEveryByteChangeHandled<Elf32Image>();
}

TEST(HostileElf, WhatIsNotARegularFileIsRefused)
{
    const TemporaryDirectory directory;
    ExpectRefused(BResources(directory.Path().c_str()), B_IS_A_DIRECTORY);
    ExpectRefused(BResources((directory.Path() + "/missing").c_str()), B_ENTRY_NOT_FOUND);
    // This and the next are regular files that open without trouble; they fail on content, one
    // being a script and the other having no bytes at all.
    ExpectRefused(BResources(directory.Write("text", std::string("#!/bin/sh\nexit 0\n")).c_str()), B_BAD_TYPE);
    ExpectRefused(BResources(directory.Write("empty", std::string()).c_str()), B_BAD_TYPE);
}

TEST(HostileElf, FifoIsRefusedWithoutWaitingForAWriter)
{
    const TemporaryDirectory directory;
    const std::string fifo = directory.Path() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading normally blocks until a writer appears, so the attempt runs on
    // its own thread, where a hang can be noticed. Capturing fifo by reference works because both
    // paths below join the thread before the string goes away.
    std::packaged_task<status_t()> task([&fifo] { return BResources(fifo.c_str()).InitCheck(); });
    // The future has to be taken before the task is moved into the thread.
    std::future<status_t> result = task.get_future();
    std::thread reader(std::move(task));
    if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Watchdog: a reader stuck in open() is released by a writer, and the test fails.
        const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        // FAIL returns from the test, and destroying a thread that is still joinable ends the
        // whole process, so the join comes first.
        reader.join();
        close(writer);
        FAIL() << "opening a FIFO waited for a writer";
    }
    reader.join();
    EXPECT_EQ(result.get(), B_BAD_TYPE);
}

}   // namespace
