// The converter's folder guard on its own: which names it opens, refuses or finds missing, and
// that what it opened stays what it checked whatever is swapped into the folder afterwards.
#include <gtest/gtest.h>

#include <assimp/IOStream.hpp>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "check_test_support.h"
#include "folder_guard.h"

namespace converttest {
namespace {

using checktest::Scratch;
using modelconvert::FolderGuard;

std::string ReadAll(int fd) {
    std::string bytes;
    EXPECT_EQ(platform::FileStatus::kOk, modelconvert::ReadDescriptor(fd, 1 << 20, &bytes));
    return bytes;
}

// A model folder with a file, a subfolder, a link to its own file, a link to a folder outside,
// a FIFO; beside it a folder with a secret.
class FolderGuardTest : public testing::Test {
  protected:
    void SetUp() override {
        scratch.Write("outside/secret.bmp", "SECRET");
        model = scratch.Write("model/model.gltf", "{}");
        scratch.Write("model/own.bmp", "OWN");
        scratch.Write("model/sub/deeper.bmp", "DEEPER");
        ASSERT_EQ(0, symlink("own.bmp", File("inlink.bmp").c_str()));
        ASSERT_EQ(0, symlink("../outside", File("linkdir").c_str()));
        ASSERT_EQ(0, mkfifo(File("fifo").c_str(), 0600));
    }
    std::string File(const std::string& name) const { return scratch.path + "/model/" + name; }

    Scratch scratch;
    std::string model;
};

TEST_F(FolderGuardTest, OpensWhatLiesBelowWithoutALinkAndRefusesTheRest) {
    enum Outcome { kOpened, kRefused, kMissing };
    const struct {
        std::string path;
        Outcome outcome;
        const char* reads;
    } cases[] = {
        {File("own.bmp"), kOpened, "OWN"},
        {File("sub/deeper.bmp"), kOpened, "DEEPER"},
        {File("./sub/../sub//deeper.bmp"), kOpened, "DEEPER"},
        {scratch.path + "/model/../model/own.bmp", kRefused, nullptr}, // climbs out, comes back
        {File("sub/../../outside/secret.bmp"), kRefused, nullptr},
        {scratch.path + "/outside/secret.bmp", kRefused, nullptr}, // absolute, outside
        {File("inlink.bmp"), kRefused, nullptr},                   // a link, even to its own
        {File("linkdir/secret.bmp"), kRefused, nullptr},           // a folder that is a link
        {File("fifo"), kRefused, nullptr},                         // never opened, never blocks
        {File("sub"), kMissing, nullptr},                          // a folder is never read
        {File("absent.bmp"), kMissing, nullptr},
        {File("own.bmp/absent.bmp"), kMissing, nullptr},
        {File("linkdir/absent.bmp"), kRefused, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        FolderGuard guard(model, false);
        bool refused = false;
        const int fd = guard.Open(c.path, c.path, &refused);
        EXPECT_EQ(c.outcome == kOpened, fd >= 0);
        EXPECT_EQ(c.outcome == kRefused, refused);
        EXPECT_EQ(c.outcome == kRefused ? 1u : 0u, guard.refused().size());
        if (fd >= 0) {
            EXPECT_EQ(c.reads, ReadAll(fd));
            close(fd);
        }
    }
}

TEST_F(FolderGuardTest, NamesTheRefusedAsTheModelDoesAndNotesAMissingLibrary) {
    FolderGuard guard(model, false);
    EXPECT_LT(guard.Open(File("inlink.bmp"), File("inlink.bmp")), 0);
    EXPECT_LT(guard.Open(File("../outside/secret.bmp"), "%2e%2e/outside/secret.bmp"), 0);
    EXPECT_LT(guard.Open(File("Absent.MTL"), File("Absent.MTL")), 0);
    EXPECT_EQ((std::vector<std::string>{"inlink.bmp", "%2e%2e/outside/secret.bmp"}),
              guard.refused());
    EXPECT_EQ(std::vector<std::string>{"Absent.MTL"}, guard.missingLibraries());
    EXPECT_TRUE(guard.Exists(File("sub"), File("sub")));
    EXPECT_FALSE(guard.Exists(File("linkdir"), File("linkdir")));
}

TEST_F(FolderGuardTest, AllowOutsideOpensAnyRegularFile) {
    FolderGuard guard(model, true);
    const int fd = guard.Open(File("linkdir/secret.bmp"), "linkdir/secret.bmp");
    ASSERT_GE(fd, 0);
    EXPECT_EQ("SECRET", ReadAll(fd));
    close(fd);
    EXPECT_LT(guard.Open(File("fifo"), "fifo"), 0);
    EXPECT_EQ(std::vector<std::string>{"fifo"}, guard.refused());
}

// What the guard opened is read through its descriptor: a file or a folder on the way swapped
// for a link to the secret after the check changes nothing read, and the next look refuses.
TEST_F(FolderGuardTest, ASwapAfterTheCheckLeadsNowhere) {
    FolderGuard guard(model, false);
    const std::unique_ptr<Assimp::IOSystem> io = guard.IoSystem();
    const std::string own = File("own.bmp"), deeper = File("sub/deeper.bmp");
    Assimp::IOStream* file = io->Open(own.c_str(), "rb");
    Assimp::IOStream* below = io->Open(deeper.c_str(), "rb");
    ASSERT_TRUE(file && below);
    ASSERT_EQ(0, unlink(own.c_str()));
    ASSERT_EQ(0, symlink("../outside/secret.bmp", own.c_str()));
    ASSERT_EQ(0, rename(File("sub").c_str(), File("old").c_str()));
    ASSERT_EQ(0, symlink("../outside", File("sub").c_str()));
    ASSERT_EQ(0, rename((scratch.path + "/outside/secret.bmp").c_str(),
                        (scratch.path + "/outside/deeper.bmp").c_str()));
    char bytes[16] = {};
    EXPECT_EQ(3u, file->Read(bytes, 1, sizeof bytes));
    EXPECT_STREQ("OWN", bytes);
    EXPECT_EQ(6u, below->Read(bytes, 1, sizeof bytes));
    EXPECT_EQ("DEEPER", std::string(bytes, 6));
    io->Close(file);
    io->Close(below);
    EXPECT_EQ(nullptr, io->Open(own.c_str(), "rb"));
    EXPECT_EQ(nullptr, io->Open(deeper.c_str(), "rb"));
    EXPECT_FALSE(io->Exists(deeper.c_str()));
    EXPECT_EQ((std::vector<std::string>{"own.bmp", "sub/deeper.bmp"}), guard.refused());
}

// The model itself, given as a descriptor, is read from it even after its name changes hands.
TEST_F(FolderGuardTest, TheModelsDescriptorIsReadInsteadOfItsName) {
    const int fd = open(model.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    FolderGuard inside(model, false, fd), outsideToo(model, true, fd);
    close(fd);
    ASSERT_EQ(0, unlink(model.c_str()));
    ASSERT_EQ(0, symlink("../outside/secret.bmp", model.c_str()));
    for (FolderGuard* guard : {&inside, &outsideToo}) {
        const int again = guard->Open(model, model);
        ASSERT_GE(again, 0);
        EXPECT_EQ("{}", ReadAll(again));
        close(again);
    }
}

} // namespace
} // namespace converttest
