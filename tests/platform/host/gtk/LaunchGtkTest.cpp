// The GTK host's document launch: the default application registered for the document's
// type (a fake one, in a private XDG tree made before GLib reads it) gets the path.
#include <filesystem>
#include <fstream>
#include <memory>

#include "GtkHostFixture.h"
#include "TemporaryDirectory.h"

namespace pellorin::host::test {

namespace {

// Made before any test runs, since GLib reads the XDG directories once.
class FakeDesktop : public testing::Environment {
public:
    void SetUp() override
    {
        fDirectory = std::make_unique<TemporaryDirectory>("xdg");
        fRoot = fDirectory->Path();
        if (fRoot.empty())
            return;
        std::filesystem::create_directories(fRoot + "/data/applications");
        std::filesystem::create_directories(fRoot + "/config");
        setenv("XDG_DATA_HOME", (fRoot + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (fRoot + "/config").c_str(), 1);

        std::string handler = fRoot + "/handler.sh";
        std::ofstream(handler) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << Marker() << ".part\"\n"
                               << "mv \"" << Marker() << ".part\" \"" << Marker() << "\"\n";
        std::filesystem::permissions(handler, std::filesystem::perms::owner_all);
        std::ofstream(fRoot + "/data/applications/pellorin-test-viewer.desktop")
            << "[Desktop Entry]\nType=Application\nName=Pellorin test viewer\n"
            << "Exec=" << handler << " %f\nMimeType=text/html;\nNoDisplay=true\n";
        std::string command = "xdg-mime default pellorin-test-viewer.desktop text/html";
        fRegistered = std::system(command.c_str()) == 0;
    }

    void TearDown() override { fDirectory.reset(); }

    static std::string Root() { return fRoot; }
    static std::string Marker() { return fRoot + "/launched"; }
    static bool Registered() { return fRegistered; }

private:
    static inline std::unique_ptr<TemporaryDirectory> fDirectory;
    static inline std::string fRoot;
    static inline bool fRegistered = false;
};

const testing::Environment* const kFakeDesktop = testing::AddGlobalTestEnvironment(new FakeDesktop);

using LaunchGtk = GtkHostFixture;

TEST_F(LaunchGtk, DocumentOpensInTheDefaultApplicationForItsType)
{
    ASSERT_TRUE(FakeDesktop::Registered()) << "xdg-mime could not register the fake viewer";
    std::string page = FakeDesktop::Root() + "/Help.html";
    std::ofstream(page) << "<html><body>help</body></html>\n";
    status_t status = B_ERROR;
    OnWindowThread([&] { status = fHost->LaunchDocument(page); });
    EXPECT_EQ(status, B_OK);

    // The launch does not wait for the application, which writes what it was given.
    std::string given;
    EXPECT_TRUE(PumpUntil([&] {
        std::ifstream marker(FakeDesktop::Marker());
        return std::getline(marker, given) && !given.empty();
    }));
    EXPECT_EQ(given, page);
}

TEST_F(LaunchGtk, MissingDocumentFailsToLaunch)
{
    status_t status = B_OK;
    OnWindowThread([&] { status = fHost->LaunchDocument(FakeDesktop::Root() + "/missing.html"); });
    EXPECT_EQ(status, B_LAUNCH_FAILED);
}

}   // namespace

}   // namespace pellorin::host::test
