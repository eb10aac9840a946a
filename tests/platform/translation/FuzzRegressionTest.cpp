// The inputs that once broke the translators (tests/data/fuzz-regressions, each named after
// what it did), fed to the default roster as a slide is loaded: each is refused with no
// bitmap, or decodes to a whole bitmap; none crashes, leaks or reads past its data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BitmapCheck.h"
#include "BitmapStream.h"
#include "TranslationSupport.h"
#include "TranslatorRoster.h"

namespace {

std::vector<std::string> RegressionInputs()
{
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(PELLORIN_TEST_DATA "/fuzz-regressions"))
        paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

class FuzzRegression : public testing::TestWithParam<std::string> {};

TEST_P(FuzzRegression, IsRefusedOrDecodesWhole)
{
    const std::vector<uint8> bytes = ReadBytes(GetParam());
    ASSERT_FALSE(bytes.empty()) << "cannot read " << GetParam();
    BMemoryIO source(bytes.data(), bytes.size());
    BBitmapStream destination;
    const status_t status = BTranslatorRoster::Default()->Translate(
        &source, nullptr, nullptr, &destination, B_TRANSLATOR_BITMAP, 0, nullptr);
    BBitmap* detached = nullptr;
    destination.DetachBitmap(&detached);
    const std::unique_ptr<BBitmap> bitmap(detached);
    EXPECT_EQ(status == B_OK, bitmap != nullptr) << "status " << status;
    if (bitmap != nullptr) {
        EXPECT_STREQ(BitmapInconsistency(*bitmap), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzRegression, testing::ValuesIn(RegressionInputs()),
    [](const testing::TestParamInfo<std::string>& param) {
        std::string name = std::filesystem::path(param.param).filename().string();
        std::replace_if(
            name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
        return name;
    });

}   // namespace
