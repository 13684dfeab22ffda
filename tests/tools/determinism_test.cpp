// The generator writes the same bytes on every run, and its benchmark level is a valid model.
#include "generated_model.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string kGenerator = std::string(QUORVANE_BINARY_DIR) + "/tools/assetgen/assetgen";

// Maps each regular file's path relative to root to its raw bytes, so trees written under
// different directories compare name by name. Directories are skipped, so an empty one leaves no
// entry.
std::map<std::string, std::string> Contents(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[fs::relative(entry.path(), root).string()] =
            std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return files;
}

class Generator : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kGenerator)) << "build the assetgen target first";
        // The process id keeps test processes running at the same time out of each other's
        // directory. Clearing it first removes what an earlier process with the same id may have
        // left; a missing directory is no error.
        root_ = fs::temp_directory_path() / ("assetgen_test_" + std::to_string(::getpid()));
        fs::remove_all(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    // Gives back the raw status of std::system, so callers compare it only with 0. The generator's
    // path is quoted here, while callers quote the paths inside args themselves.
    int Run(const std::string& args) {
        return std::system(("\"" + kGenerator + "\" " + args + " > /dev/null").c_str());
    }
    fs::path root_;
};

TEST_F(Generator, WritesTheSameBytesOnEveryRun) {
    ASSERT_EQ(Run("\"" + (root_ / "a").string() + "\""), 0);
    ASSERT_EQ(Run("\"" + (root_ / "b").string() + "\""), 0);
    auto a = Contents(root_ / "a"), b = Contents(root_ / "b");
    EXPECT_GE(a.size(), 30u);
    // Equal sizes, plus every name of a found in b below, prove that both runs wrote the same set
    // of files.
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        ASSERT_TRUE(b.count(name)) << name;
        EXPECT_TRUE(bytes == b[name]) << name << " differs between runs";
    }
    // And the staged data the build made is the same output.
    auto staged = Contents(fs::path(QUORVANE_RUN_DIR) / "data");
    // Checked one way only: the staged directory may hold further files. Testing count first keeps
    // staged[name] from inserting an empty entry.
    for (const auto& [name, bytes] : a)
        EXPECT_TRUE(staged.count(name) && staged[name] == bytes) << name;
}

TEST_F(Generator, WritesAStressLevelOfTheAskedSize) {
    ASSERT_EQ(Run("--stress \"" + (root_ / "stress").string() + "\" 200000"), 0);
    std::string error;
    generated_model::Model m =
        generated_model::Read((root_ / "stress" / "stress.txt").string(), error);
    ASSERT_EQ(error, "");
    size_t faces = 0;
    for (const auto& mesh : m.meshes)
        faces += mesh.faces.size();
    // The count may miss the 200000 asked for by 2.5 percent either way.
    EXPECT_GE(faces, 195000u);
    EXPECT_LE(faces, 205000u);
    EXPECT_GT(m.meshes.size(), 1u); // split into buffers of bounded size
    EXPECT_TRUE(fs::exists(root_ / "stress" / m.materials.at(0).colorMap));
}

TEST_F(Generator, RejectsAMissingArgument) {
    EXPECT_NE(Run(""), 0);
}

} // namespace
