// The identity resources as BResources reads them back from an executable built with them.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "File.h"
#include "Resources.h"
#include "storage/ResourceFormat.h"

using pellorin::resources::LoadLE32;

namespace {

// Each test opens the fixture afresh. The assertion in SetUp keeps a test body from running when
// the file could not be read.
class IdentityResourcesTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(fResources.InitCheck(), B_OK) << PELLORIN_RESOURCES_FIXTURE; }

    // The resource's bytes, checked to exist with the expected size.
    const uint8* Load(type_code type, int32 id, size_t expectedSize) const
    {
        // Load reports failures with EXPECT, because ASSERT cannot be used in a function that
        // returns a value. It can therefore return null, and callers assert on the pointer before
        // reading through it.
        size_t size = 0;
        const void* data = fResources.LoadResource(type, id, &size);
        EXPECT_NE(data, nullptr);
        EXPECT_EQ(size, expectedSize);
        return static_cast<const uint8*>(data);
    }

    BResources fResources{PELLORIN_RESOURCES_FIXTURE};
};

TEST_F(IdentityResourcesTest, CarriesTheSixResourcesInOrder)
{
    // The icons take one byte per pixel, 32 * 32 = 1024 and 16 * 16 = 256. The two strings have 33
    // and 34 characters plus a NUL.
    struct Expected {
        type_code type;
        int32 id;
        const char* name;
        size_t size;
    };
    const Expected expected[] = {
        {FourCC("ICON"), 101, "BEOS:L:STD_ICON", 1024},
        {FourCC("MICN"), 101, "BEOS:M:STD_ICON", 256},
        {FourCC("MIMS"), 1, "BEOS:APP_SIG", 34},
        {FourCC("MIMS"), 2, "BEOS:TYPE", 35},
        {FourCC("APPV"), 1, "BEOS:APP_VERSION", 680},
        {FourCC("APPF"), 1, "BEOS:APP_FLAGS", 4},
    };
    // Fatal, so the loop's fixed bound of 6 matches both the file and the table.
    ASSERT_EQ(fResources.CountResources(), 6);
    for (int32 i = 0; i < 6; i++) {
        type_code type = 0;
        int32 id = 0;
        const char* name = nullptr;
        size_t size = 0;
        ASSERT_TRUE(fResources.GetResourceInfo(i, &type, &id, &name, &size));
        EXPECT_EQ(type, expected[i].type) << i;
        EXPECT_EQ(id, expected[i].id) << i;
        EXPECT_STREQ(name, expected[i].name) << i;
        EXPECT_EQ(size, expected[i].size) << i;
        // Found by name as by id, and the same bytes.
        size_t byNameSize = 0;
        // This compares addresses, not contents: both lookups have to return the same stored
        // block.
        EXPECT_EQ(fResources.LoadResource(type, name, &byNameSize), fResources.LoadResource(type, id, nullptr));
        EXPECT_EQ(byNameSize, size);
    }
    // The valid indices are 0 to 5, so these are the nearest ones outside on either side.
    EXPECT_FALSE(fResources.GetResourceInfo(6, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(fResources.GetResourceInfo(-1, nullptr, nullptr, nullptr, nullptr));
}

// sizeof of each array counts the terminating NUL, so both the expected size and the memcmp fail
// if the NUL is not stored.
TEST_F(IdentityResourcesTest, SignatureAndFileTypeKeepTheirNul)
{
    const char signature[] = "application/x-vnd.Zelkor-Pellorin";
    const char fileType[] = "application/x-vnd.Be-elfexecutable";
    const uint8* data = Load(FourCC("MIMS"), 1, sizeof(signature));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::memcmp(data, signature, sizeof(signature)), 0);
    data = Load(FourCC("MIMS"), 2, sizeof(fileType));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::memcmp(data, fileType, sizeof(fileType)), 0);
}

// The record holds five little-endian 32-bit numbers (20 bytes), a 64-byte short text at 20 and a
// 256-byte long text at 84. That makes 340 bytes, and a second block of the same length brings it
// to 680.
TEST_F(IdentityResourcesTest, VersionIsOneZeroZeroFinalThenAZeroSystemVersion)
{
    const uint8* data = Load(FourCC("APPV"), 1, 680);
    ASSERT_NE(data, nullptr);
    const uint32 numbers[5] = {1, 0, 0, 5, 0};   // major, middle, minor, variety, internal
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(LoadLE32(data + 4 * i), numbers[i]) << "field " << i;
    const std::string shortDescription(reinterpret_cast<const char*>(data + 20), 64);
    EXPECT_EQ(shortDescription, std::string(64, '\0'));
    std::string longDescription(reinterpret_cast<const char*>(data + 84), 256);
    // The text has 13 characters, so 243 zero bytes must follow. Comparing the full field also
    // catches stray bytes after the first NUL.
    EXPECT_EQ(longDescription, "Version 1.0.0" + std::string(256 - 13, '\0'));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data + 340), 340), std::string(340, '\0'));
}

TEST_F(IdentityResourcesTest, FlagsAreSingleLaunch)
{
    // The expected value is 0, so the pointer and size checks are what tell a stored zero from an
    // absent resource.
    const uint8* data = Load(FourCC("APPF"), 1, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(LoadLE32(data), 0u);
}

// The small icon is the large one's picture: drawn with the same colours, framed in the
// same outline.
TEST_F(IdentityResourcesTest, BothIconsDrawTheSamePicture)
{
    const uint8* large = Load(FourCC("ICON"), 101, 32 * 32);
    const uint8* small = Load(FourCC("MICN"), 101, 16 * 16);
    ASSERT_NE(large, nullptr);
    ASSERT_NE(small, nullptr);
    const std::set<uint8> largeColours(large, large + 32 * 32);
    const std::set<uint8> smallColours(small, small + 16 * 16);
    // Without a minimum, two blank icons of one colour would pass the comparison of the sets. The
    // sets ignore where and how often a colour occurs.
    EXPECT_GE(largeColours.size(), 5u);
    EXPECT_EQ(largeColours, smallColours);
    // The first and last bytes are opposite corners of the picture, which must agree at both
    // sizes.
    EXPECT_EQ(large[0], small[0]);
    EXPECT_EQ(large[32 * 32 - 1], small[16 * 16 - 1]);
}

TEST_F(IdentityResourcesTest, LookupsThatMissGiveNull)
{
    // An arbitrary starting value: a miss must leave the caller's size untouched, as the last
    // check confirms.
    size_t size = 12345;
    EXPECT_EQ(fResources.LoadResource(FourCC("ICON"), 102, &size), nullptr);
    // This name exists, but under ICON, so a name lookup has to match the type as well.
    EXPECT_EQ(fResources.LoadResource(FourCC("MICN"), "BEOS:L:STD_ICON", &size), nullptr);
    EXPECT_EQ(fResources.LoadResource(FourCC("MIMS"), "BEOS:NOTHING", &size), nullptr);
    EXPECT_EQ(fResources.LoadResource(FourCC("MIMS"), static_cast<const char*>(nullptr), &size), nullptr);
    EXPECT_EQ(size, 12345u);
}

TEST(Resources, ReadsAnOpenFileAsItsPath)
{
    BFile file(PELLORIN_RESOURCES_FIXTURE, B_READ_ONLY);
    ASSERT_EQ(file.InitCheck(), B_OK);
    const BResources fromFile(&file);
    const BResources fromPath(PELLORIN_RESOURCES_FIXTURE);
    ASSERT_EQ(fromFile.InitCheck(), B_OK);
    ASSERT_EQ(fromFile.CountResources(), fromPath.CountResources());
    size_t fileSize = 0;
    size_t pathSize = 0;
    const void* fileData = fromFile.LoadResource(FourCC("ICON"), 101, &fileSize);
    const void* pathData = fromPath.LoadResource(FourCC("ICON"), 101, &pathSize);
    ASSERT_NE(fileData, nullptr);
    ASSERT_EQ(fileSize, pathSize);
    // The two objects hold their own data, so contents are compared here, not addresses. The size
    // assertion above keeps the memcmp within both blocks.
    EXPECT_EQ(std::memcmp(fileData, pathData, fileSize), 0);

    // A BFile that was never opened and a null pointer must give different errors.
    BFile closed;
    EXPECT_EQ(BResources(&closed).InitCheck(), B_NO_INIT);
    EXPECT_EQ(BResources(static_cast<BFile*>(nullptr)).InitCheck(), B_BAD_VALUE);
}

// Takes one object through unset, loaded and failed. After the failed SetTo, the count and the
// lookup of a resource that was there before show that nothing of the old file remains.
TEST(Resources, SettingToAnotherFileDropsTheResourcesRead)
{
    BResources resources;
    EXPECT_EQ(resources.InitCheck(), B_NO_INIT);
    EXPECT_EQ(resources.CountResources(), 0);
    ASSERT_EQ(resources.SetTo(PELLORIN_RESOURCES_FIXTURE), B_OK);
    ASSERT_EQ(resources.CountResources(), 6);

    EXPECT_EQ(resources.SetTo(PELLORIN_TEST_DATA "/does-not-exist"), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(resources.InitCheck(), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(resources.CountResources(), 0);
    EXPECT_EQ(resources.LoadResource(FourCC("MIMS"), 1, nullptr), nullptr);
}

}   // namespace
