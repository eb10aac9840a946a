// The generator's definition reader refuses, with the line at fault, what it cannot pack as
// written, so a mistake in the definition fails the build instead of shipping wrong bytes.
#include <gtest/gtest.h>

#include "ResourceDefinition.h"
#include "TemporaryDirectory.h"

using namespace pellorin::resources;

namespace {

// The name also becomes the test's suffix in the suite, so it must be unique and made of letters,
// digits or underscores. The error starts with the number of the line at fault.
struct BadDefinition {
    const char* name;
    std::string text;
    std::string error;   // the message after "path:"
};

// Names the case in failure messages.
void PrintTo(const BadDefinition& test, std::ostream* out)
{
    *out << test.name;
}

class ResourceDefinitionTest : public testing::TestWithParam<BadDefinition> {};

TEST_P(ResourceDefinitionTest, IsRefusedAtItsLine)
{
    const TemporaryDirectory directory;
    // The same path string goes to the parser and into the expected message, so the whole error is
    // compared exactly.
    const std::string path = directory.Write("bad.def", GetParam().text);
    std::vector<Resource> resources;
    std::string error;
    EXPECT_FALSE(ParseDefinition(path.c_str(), &resources, &error));
    EXPECT_EQ(error, path + ":" + GetParam().error);
}

const std::string kKeys = "key K cube 0 0 0\nkey W grey 39\n";

INSTANTIATE_TEST_SUITE_P(ResourceDefinition, ResourceDefinitionTest,
    testing::Values(BadDefinition{"UnknownDirective", "strnig MIMS 1 SIG \"x\"\n", "1: unknown directive 'strnig'"},
        BadDefinition{"TypeNotFourCharacters", "string MIM 1 SIG \"x\"\n", "1: a type is four characters"},
        BadDefinition{"UnterminatedText", "# signature\nstring MIMS 1 SIG \"x\n", "2: unterminated quoted text"},
        BadDefinition{"ValueOutOfRange", "uint32 APPF 1 FLAGS 4294967296\n",
            "1: '4294967296' is not a number from 0 to 4294967295"},
        BadDefinition{"CubeLevelOutOfRange", "key K cube 0 6 0\n", "1: '6' is not a number from 0 to 5"},
        BadDefinition{"SameTypeAndIdTwice", "string MIMS 1 A \"x\"\nstring MIMS 1 B \"y\"\n",
            "2: a resource of this type and id, or of this name, is defined already"},
        BadDefinition{"VersionRecordIncomplete", "version APPV 1 V 1 0 0 5 0 \"\"\n",
            "1: a version record is MAJOR MIDDLE MINOR VARIETY INTERNAL SHORT LONG"},
        BadDefinition{"LongDescriptionTooLong", "version APPV 1 V 1 0 0 5 0 \"\" \"" + std::string(256, 'v') + "\"\n",
            "1: '" + std::string(256, 'v') + "' does not fit its field of 256 bytes with its NUL"},
        BadDefinition{"IconRowTooShort", kKeys + "icon ICON 1 I 2\nKW\nK\n", "5: an icon row of 2 pixels has 1"},
        BadDefinition{"IconPixelWithoutKey", kKeys + "icon ICON 1 I 2\nKW\nKx\n", "5: no key for 'x'"},
        BadDefinition{"IconCutShort", kKeys + "icon ICON 1 I 2\nKW\n", "5: the icon ends before its 2 rows"}),
    [](const testing::TestParamInfo<BadDefinition>& test) { return test.param.name; });

}   // namespace
