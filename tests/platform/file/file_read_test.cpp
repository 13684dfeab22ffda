// Whole-file reading: regular files up to the limit, and the refusal of everything else
// without blocking and without reading.
#include <gtest/gtest.h>

#include <platform_file.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using platform::FileBytes;
using platform::FileStatus;
using platform::ReadWholeFile;

class FileRead : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "quorvane_file_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(&pattern[0]));
        root_ = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + root_ + "'").c_str()); }

    std::string Path(const char* name) const { return root_ + "/" + name; }
    std::string Write(const char* name, const std::string& bytes) const {
        FILE* file = std::fopen(Path(name).c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (file) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        return Path(name);
    }

    std::string root_;
};

TEST_F(FileRead, RegularFilesUpToTheLimit) {
    const std::string text("line one\nline two\0with a zero", 29);
    struct {
        const char* what;
        std::string bytes;
        size_t limit;
        FileStatus status;
    } cases[] = {
        {"text", text, 1000, FileStatus::kOk},
        {"exactly at the limit", text, text.size(), FileStatus::kOk},
        {"one byte over", text, text.size() - 1, FileStatus::kTooLarge},
        {"empty", "", 1000, FileStatus::kOk},
        {"empty, limit zero", "", 0, FileStatus::kOk},
        {"one byte, limit zero", "x", 0, FileStatus::kTooLarge},
        {"a megabyte", std::string(1 << 20, 'q'), 1 << 20, FileStatus::kOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write("file.bin", c.bytes);
        FileBytes read;
        ASSERT_EQ(ReadWholeFile(path.c_str(), c.limit, &read), c.status);
        if (c.status != FileStatus::kOk) {
            EXPECT_EQ(read.data(), nullptr);
            EXPECT_EQ(read.size(), 0u);
            continue;
        }
        ASSERT_NE(read.data(), nullptr);
        EXPECT_EQ(std::string(read.data(), read.size()), c.bytes);
        EXPECT_EQ(read.data()[read.size()], '\0');
    }
}

TEST_F(FileRead, RefusesWhatIsNotARegularFileWithoutBlocking) {
    ASSERT_EQ(mkdir(Path("folder").c_str(), 0755), 0);
    // A FIFO that nobody writes to: a blocking open would hang here for ever.
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink(Path("folder").c_str(), Path("link-to-folder").c_str()), 0);
    const std::string target = Write("target.txt", "through a link");
    ASSERT_EQ(symlink(target.c_str(), Path("link-to-file").c_str()), 0);
    struct {
        std::string path;
        FileStatus status;
    } cases[] = {
        {Path("folder"), FileStatus::kNotRegular},
        {Path("fifo"), FileStatus::kNotRegular},
        {"/dev/null", FileStatus::kNotRegular},
        {"/dev/zero", FileStatus::kNotRegular},
        {Path("link-to-folder"), FileStatus::kNotRegular},
        {Path("link-to-file"), FileStatus::kOk},
        {Path("absent"), FileStatus::kOpenFailed},
        {Path("absent/below"), FileStatus::kOpenFailed},
        {"", FileStatus::kOpenFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        FileBytes read;
        EXPECT_EQ(ReadWholeFile(c.path.c_str(), 1 << 20, &read), c.status);
        EXPECT_EQ(read.data() != nullptr, c.status == FileStatus::kOk);
    }
    FileBytes read;
    EXPECT_EQ(ReadWholeFile(nullptr, 100, &read), FileStatus::kOpenFailed);
}

TEST_F(FileRead, AFileWithoutAKnownSizeIsReadToItsEndOrRefusedAtTheLimit) {
    // The kernel's files report a size of 0 and still hold bytes: the read grows its block.
    struct stat status;
    ASSERT_EQ(stat("/proc/self/status", &status), 0);
    ASSERT_EQ(status.st_size, 0) << "the case needs a file whose reported size is wrong";
    FileBytes read;
    ASSERT_EQ(ReadWholeFile("/proc/self/status", 1 << 20, &read), FileStatus::kOk);
    EXPECT_EQ(std::string(read.data(), 5), "Name:");
    EXPECT_EQ(std::string(read.data()).size(), read.size());
    EXPECT_EQ(ReadWholeFile("/proc/self/status", 16, &read), FileStatus::kTooLarge);
    EXPECT_EQ(read.data(), nullptr);
}

TEST_F(FileRead, AnUnreadableFileIsRefusedAndAFailureEmptiesTheResult) {
    const std::string path = Write("secret.txt", "hidden");
    FileBytes read;
    ASSERT_EQ(ReadWholeFile(path.c_str(), 100, &read), FileStatus::kOk);
    // A failed read leaves nothing of the previous contents behind.
    EXPECT_EQ(ReadWholeFile(Path("absent").c_str(), 100, &read), FileStatus::kOpenFailed);
    EXPECT_EQ(read.data(), nullptr);
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root, which reads any file whatever its mode";
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    EXPECT_EQ(ReadWholeFile(path.c_str(), 100, &read), FileStatus::kOpenFailed);
}

TEST(FileBytesTest, MovesOwnership) {
    char* block = static_cast<char*>(std::malloc(4));
    std::snprintf(block, 4, "abc");
    FileBytes first;
    first.Adopt(block, 3);
    FileBytes second(std::move(first));
    EXPECT_EQ(first.data(), nullptr);
    EXPECT_EQ(second.data(), block);
    FileBytes third;
    third = std::move(second);
    EXPECT_EQ(second.data(), nullptr);
    EXPECT_EQ(third.size(), 3u);
    EXPECT_STREQ(third.data(), "abc");
}

} // namespace
