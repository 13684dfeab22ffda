// Opening the configuration and the log: regular files only, never blocking, one holder.
#include <platform_open_file.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileOpen : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "quorvane_open_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(&pattern[0]));
        root_ = pattern;
        std::ofstream(Path("regular")) << "text";
        ASSERT_EQ(0, mkdir(Path("directory").c_str(), 0755));
        ASSERT_EQ(0, mkfifo(Path("fifo").c_str(), 0644));
    }
    void TearDown() override {
        for (const char* name : {"regular", "fifo", "created"})
            unlink(Path(name).c_str());
        rmdir(Path("directory").c_str());
        rmdir(root_.c_str());
    }
    std::string Path(const char* name) const { return root_ + "/" + name; }
    std::string Contents(const char* name) const {
        std::ifstream in(Path(name));
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string root_;
};

TEST_F(FileOpen, OnlyRegularFilesOpenAndNothingBlocks) {
    // A FIFO without a writer would block an ordinary open for reading for ever.
    const struct {
        const char* name;
        const char* mode;
        bool opens;
    } cases[] = {
        {"regular", "r", true},  {"directory", "r", false}, {"fifo", "r", false},
        {"missing", "r", false}, {"fifo", "w", false},      {"directory", "w", false},
        {"regular", "r+", true}, {"regular", "bad", false},
    };
    for (const auto& c : cases) {
        std::FILE* file = platform::OpenRegularFile(Path(c.name).c_str(), c.mode);
        EXPECT_EQ(c.opens, file != nullptr) << c.name << " with \"" << c.mode << "\"";
        if (file)
            std::fclose(file);
    }
    EXPECT_EQ(nullptr, platform::OpenRegularFile(nullptr, "r"));
    EXPECT_EQ(nullptr, platform::OpenRegularFile(Path("regular").c_str(), nullptr));
}

TEST_F(FileOpen, ReadsAndTruncatesAsFopenDoes) {
    std::FILE* file = platform::OpenRegularFile(Path("regular").c_str(), "r");
    ASSERT_NE(nullptr, file);
    char word[8] = {};
    EXPECT_EQ(1, std::fscanf(file, "%7s", word));
    EXPECT_STREQ("text", word);
    std::fclose(file);

    file = platform::OpenRegularFile(Path("regular").c_str(), "w");
    ASSERT_NE(nullptr, file);
    std::fputs("new", file);
    std::fclose(file);
    EXPECT_EQ("new", Contents("regular"));
    // A refused FIFO is not truncated or replaced.
    struct stat status;
    ASSERT_EQ(0, stat(Path("fifo").c_str(), &status));
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST_F(FileOpen, OneHolderAtATimeAndNoTruncation) {
    platform::FileLock first;
    ASSERT_TRUE(first.Acquire(Path("regular").c_str()));
    EXPECT_TRUE(first.held());
    EXPECT_EQ("text", Contents("regular")) << "taking the lock must not cut the file";

    platform::FileLock second;
    EXPECT_FALSE(second.Acquire(Path("regular").c_str())) << "a second holder must be refused";
    EXPECT_FALSE(second.held());

    first.Release();
    EXPECT_FALSE(first.held());
    EXPECT_TRUE(second.Acquire(Path("regular").c_str())) << "free again once released";

    platform::FileLock created;
    EXPECT_TRUE(created.Acquire(Path("created").c_str())) << "a missing file is created";
    platform::FileLock others[3];
    EXPECT_FALSE(others[0].Acquire(Path("directory").c_str()));
    EXPECT_FALSE(others[1].Acquire(Path("fifo").c_str()));
    EXPECT_FALSE(others[2].Acquire((root_ + "/no/such/dir/log").c_str()));
}

// A run folder unpacked from an archive may carry any of these at the log's name: each is
// refused before a byte changes, here or where it points, and nothing is created.
TEST_F(FileOpen, TheLockRefusesLinksSecondNamesAndOddFilesAndChangesNothing) {
    ASSERT_EQ(0, mkdir(Path("elsewhere").c_str(), 0755));
    std::ofstream(Path("elsewhere/precious")) << "keep";
    ASSERT_EQ(0, mkdir(Path("log").c_str(), 0755));
    const struct {
        const char* what;
        std::function<void(const std::string& name)> plant;
        const char* reason;
    } cases[] = {
        {"a link to a file",
         [&](const std::string& name) {
             ASSERT_EQ(0, symlink(Path("elsewhere/precious").c_str(), name.c_str()));
         },
         "is a symbolic link"},
        {"a dangling link",
         [&](const std::string& name) {
             ASSERT_EQ(0, symlink(Path("elsewhere/created").c_str(), name.c_str()));
         },
         "is a symbolic link"},
        {"a relative link",
         [&](const std::string& name) {
             ASSERT_EQ(0, symlink("../elsewhere/precious", name.c_str()));
         },
         "is a symbolic link"},
        {"a hard link",
         [&](const std::string& name) {
             ASSERT_EQ(0, link(Path("elsewhere/precious").c_str(), name.c_str()));
         },
         "has more than one name (a hard link)"},
        {"a directory", [&](const std::string& name) { ASSERT_EQ(0, mkdir(name.c_str(), 0755)); },
         "not a regular file"},
        {"a FIFO", [&](const std::string& name) { ASSERT_EQ(0, mkfifo(name.c_str(), 0644)); },
         "not a regular file"},
    };
    for (const auto& c : cases) {
        const std::string name = Path("log/logfile.log");
        c.plant(name);
        platform::FileLock lock;
        EXPECT_FALSE(lock.Acquire(name.c_str())) << c.what;
        EXPECT_STREQ(c.reason, lock.error()) << c.what;
        EXPECT_EQ("keep", Contents("elsewhere/precious")) << c.what;
        EXPECT_NE(0, access(Path("elsewhere/created").c_str(), F_OK)) << c.what;
        if (rmdir(name.c_str()) != 0)
            unlink(name.c_str());
    }
    // The folder on the way, for a name relative to the working directory as the program's is.
    ASSERT_EQ(0, rmdir(Path("log").c_str()));
    ASSERT_EQ(0, symlink("elsewhere", Path("log").c_str()));
    std::ofstream(Path("elsewhere/logfile.log")) << "keep";
    char* cwd = getcwd(nullptr, 0);
    ASSERT_EQ(0, chdir(root_.c_str()));
    platform::FileLock throughFolder;
    EXPECT_FALSE(throughFolder.Acquire("log//logfile.log"));
    EXPECT_STREQ("a folder on its way is a symbolic link", throughFolder.error());
    platform::FileLock plain;
    EXPECT_TRUE(plain.Acquire("./elsewhere//logfile.log")) << plain.error();
    EXPECT_EQ(0, chdir(cwd));
    std::free(cwd);
    EXPECT_EQ("keep", Contents("elsewhere/logfile.log"));
    for (const char* name : {"log", "elsewhere/logfile.log", "elsewhere/precious"})
        unlink(Path(name).c_str());
    rmdir(Path("elsewhere").c_str());
}

TEST_F(FileOpen, TheHolderTruncatesAndWritesTheFileItChecked) {
    platform::FileLock lock;
    ASSERT_TRUE(lock.Acquire(Path("regular").c_str()));
    EXPECT_EQ("text", Contents("regular"));
    ASSERT_TRUE(lock.Truncate());
    EXPECT_EQ("", Contents("regular"));
    ASSERT_TRUE(lock.Write("one\n", 4));
    ASSERT_TRUE(lock.Write("two\n", 4));
    EXPECT_EQ("one\ntwo\n", Contents("regular"));
    lock.Release();
    EXPECT_FALSE(lock.Write("x", 1));
    EXPECT_FALSE(lock.Truncate());
}

} // namespace
