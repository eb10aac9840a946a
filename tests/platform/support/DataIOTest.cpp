// The data streams: positioned reads and writes, the memory stream over a caller's buffer
// and the growing one that owns its buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DataIO.h"

namespace {

// An error and the end of the data both give an empty string, so a test that cares about the
// status has to call the stream itself.
std::string Read(BPositionIO& stream, size_t size)
{
    std::string text(size, '\0');
    const ssize_t got = stream.Read(text.data(), size);
    text.resize(got > 0 ? size_t(got) : 0);
    return text;
}

TEST(MemoryIO, ReadsWritesAndSeeksInsideItsBuffer)
{
    // The stream gets 7 of the 8 bytes. The terminating NUL stays out of its reach, which lets the
    // buffer be compared as a string after the write.
    char buffer[8] = "abcdefg";
    BMemoryIO stream(buffer, 7);
    EXPECT_EQ(Read(stream, 3), "abc");
    EXPECT_EQ(stream.Position(), 3);
    EXPECT_EQ(Read(stream, 10), "defg") << "a read stops at the end";
    EXPECT_EQ(Read(stream, 1), "");
    EXPECT_EQ(stream.Seek(-2, SEEK_END), 5);
    EXPECT_EQ(stream.Write("XYZ", 3), 2) << "a write stops at the end of the buffer";
    EXPECT_STREQ(buffer, "abcdeXY");
    // A refused seek must leave the position where the short write ended, at 5 + 2 = 7.
    EXPECT_EQ(stream.Seek(-1, SEEK_SET), B_BAD_VALUE);
    EXPECT_EQ(stream.Position(), 7);
    off_t size = 0;
    EXPECT_EQ(stream.GetSize(&size), B_OK);
    EXPECT_EQ(size, 7);
    EXPECT_EQ(stream.Position(), 7) << "GetSize moved the stream";

    // Shrinking moves the end that SEEK_END counts from, while the 7 bytes of the buffer remain
    // the upper limit.
    EXPECT_EQ(stream.SetSize(4), B_OK);
    EXPECT_EQ(stream.Seek(0, SEEK_END), 4);
    EXPECT_EQ(stream.SetSize(9), B_BAD_VALUE) << "larger than the buffer";
}

TEST(MemoryIO, AConstBufferIsReadOnly)
{
    const char text[] = "fixed";
    BMemoryIO stream(static_cast<const void*>(text), 5);
    EXPECT_EQ(stream.WriteAt(0, "x", 1), B_NOT_ALLOWED);
    EXPECT_EQ(stream.SetSize(2), B_NOT_ALLOWED);
    char got[5];
    EXPECT_EQ(stream.ReadAt(1, got, 4), 4);
    EXPECT_EQ(std::string(got, 4), "ixed");
}

TEST(MallocIO, GrowsWithZerosOverGaps)
{
    BMallocIO stream;
    EXPECT_EQ(stream.Write("head", 4), 4);
    // Bytes 4 to 9 were never written and must read as six zeros.
    EXPECT_EQ(stream.WriteAt(10, "tail", 4), 4);
    ASSERT_EQ(stream.BufferLength(), 14u);
    const auto* bytes = static_cast<const char*>(stream.Buffer());
    // Both strings get their length explicitly, because the zeros would otherwise end them.
    EXPECT_EQ(std::string(bytes, 14), std::string("head\0\0\0\0\0\0tail", 14));
    EXPECT_EQ(stream.Position(), 4) << "WriteAt does not move the position";

    // A large write after many small ones keeps every byte.
    std::string large(100000, 'q');
    EXPECT_EQ(stream.WriteAt(14, large.data(), large.size()), ssize_t(large.size()));
    // Buffer() is called again, as growing may have moved the memory that bytes points to.
    EXPECT_EQ(std::string(static_cast<const char*>(stream.Buffer()) + 14, large.size()), large);

    EXPECT_EQ(stream.SetSize(2), B_OK);
    EXPECT_EQ(stream.BufferLength(), 2u);
    char got[4];
    // Reading past the end gives what is there, or 0 bytes; only a negative position is an error.
    EXPECT_EQ(stream.ReadAt(0, got, 4), 2);
    EXPECT_EQ(stream.ReadAt(5, got, 4), 0);
    EXPECT_EQ(stream.ReadAt(-1, got, 4), B_BAD_VALUE);
}

}   // namespace
