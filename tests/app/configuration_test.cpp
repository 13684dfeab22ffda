// The configuration reader: six fixed steps, each case's result, settings and log bytes.
#include "base/log.h"
#include "engine/engine.h"

#include <sys/stat.h>

#include <initializer_list>
#include <ostream>
#include <vector>

#include "temp_dir.h"

namespace {

// Expected log text is compared byte for byte, spelling and line end included, so a changed
// message in the reader must be changed here as well.
const char* const kOpened = "ENG - Configuration file succesfully opened\n";
const char* const kTypeOk = "ENG - Configuration file is of correct type\n";
const char* const kClosed = "ENG - Configuration file closed\n";

// Serves three purposes: a case that must succeed, the start of the case with trailing text, and
// the exact bytes expected of the shipped file. Editing it means editing system/config.cfg too.
const char* const kExample = "//Configuration file\n"
                             "windowed 1\n"
                             "resolution 800 600\n"
                             "colordepth 32\n"
                             "multisample 0\n"
                             "showfps 1\n";

// A flat copy of the six values the reader sets, so that one comparison covers them all and a
// failure prints them together.
struct Settings {
    int windowed; // d3d.windowed, as the unsigned value of the 8-bit flag
    int width;
    int height;
    int colorDepth;
    int multisample;
    int showFPS;
};

// EXPECT_EQ relies on this. A field left out here could differ without failing a test.
bool operator==(const Settings& a, const Settings& b) {
    return a.windowed == b.windowed && a.width == b.width && a.height == b.height &&
           a.colorDepth == b.colorDepth && a.multisample == b.multisample && a.showFPS == b.showFPS;
}

// Used by GoogleTest in failure messages. The example file prints as {windowed 1, 800x600, depth
// 32, multisample 0, showfps 1}.
std::ostream& operator<<(std::ostream& out, const Settings& s) {
    return out << "{windowed " << s.windowed << ", " << s.width << "x" << s.height << ", depth "
               << s.colorDepth << ", multisample " << s.multisample << ", showfps " << s.showFPS
               << "}";
}

// The values the engine and the device manager are constructed with.
const Settings kInitial = {1, 0, 0, 0, 0, 0};

// The log of a file that is read to the end.
std::string FullLog(int windowed, int width, int height, int depth, int multisample, int fps) {
    // The lines follow the order in which the settings are read. The windowed argument is the
    // stored byte and not the number in the file: a file with -1 expects 255 here.
    return std::string(kOpened) + kTypeOk +
           "ENG - Windowed mode read: " + std::to_string(windowed) + "\nENG - Resolution set to " +
           std::to_string(width) + "x" + std::to_string(height) +
           "\nENG - Color depth read in as: " + std::to_string(depth) +
           "\nENG - Multisample level read in as " + std::to_string(multisample) +
           "\nENG - ShowFPS set to " + std::to_string(fps) + "\n" + kClosed;
}

// One input file with everything it should lead to. For a failing file, settings holds what was
// stored before the reader stopped. The name becomes part of the test's name, so it must be unique
// and made of letters, digits or underscores.
struct Case {
    const char* name;
    std::string text;
    int result;
    Settings settings;
    std::string log;
};

// Joins the pieces with nothing between them; each one has to bring its own line end.
std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines)
        text += line;
    return text;
}

// The table is built on the first call and shared afterwards. Whitespace is meant to be flexible
// and spelling is not: a header split by a tab and a line end is accepted, and so is "windowed1",
// while "Windowed" or a comment between two keys stops the reader. Numbers are not checked for
// range, so a width of -1 or a multisample level of 3 is stored as it stands.
const std::vector<Case>& Cases() {
    // A result of 0 goes with a FullLog. A result of 1 goes with a log that ends at the failing
    // step's message, without the closing line. Values read before that step stay: "resolution
    // 800" with no second number leaves width 800 and height 0, and everything after it keeps its
    // initial value. The windowed flag keeps only eight bits, so 257 becomes 1 and -1 becomes 255.
    static const std::vector<Case> cases = {
        {"TheExampleFile", kExample, 0, {1, 800, 600, 32, 0, 1}, FullLog(1, 800, 600, 32, 0, 1)},
        {"HeaderMissing",
         "windowed 1\nresolution 800 600\ncolordepth 32\nmultisample 0\nshowfps 1\n", 1, kInitial,
         Lines({kOpened, "ENG - Failed to verify startup file type\n"})},
        {"OnlyTheHeader", "//Configuration file\n", 1, kInitial,
         Lines({kOpened, kTypeOk, "ENG - Failed to load windowed mode variable\n"})},
        {"HeaderWithoutLineEnd", "//Configuration file", 1, kInitial,
         Lines({kOpened, kTypeOk, "ENG - Failed to load windowed mode variable\n"})},
        {"EmptyFile", "", 1, kInitial,
         Lines({kOpened, "ENG - Failed to verify startup file type\n"})},
        {"HeaderCutShort", "//Configuration fil", 1, kInitial,
         Lines({kOpened, "ENG - Failed to verify startup file type\n"})},
        {"HeaderWithoutItsSecondWord", "//Configuration\nwindowed 1\n", 1, kInitial,
         Lines({kOpened, "ENG - Failed to verify startup file type\n"})},
        {"HeaderInLowerCase", "//configuration file\nwindowed 1\n", 1, kInitial,
         Lines({kOpened, "ENG - Failed to verify startup file type\n"})},
        {"HeaderWithLeadingAndInnerWhitespace",
         " \t\n//Configuration \t\r\n file\nwindowed 1\nresolution 800 600\ncolordepth 32\n"
         "multisample 0\nshowfps 1\n",
         0,
         {1, 800, 600, 32, 0, 1},
         FullLog(1, 800, 600, 32, 0, 1)},
        {"CapitalisedWindowed",
         "//Configuration file\nWindowed 1\nresolution 800 600\ncolordepth 32\nmultisample 0\n"
         "showfps 1\n",
         1, kInitial, Lines({kOpened, kTypeOk, "ENG - Failed to load windowed mode variable\n"})},
        {"CapitalisedResolution",
         "//Configuration file\nwindowed 1\nResolution 800 600\ncolordepth 32\nmultisample 0\n"
         "showfps 1\n",
         1,
         {1, 0, 0, 0, 0, 0},
         Lines({kOpened, kTypeOk, "ENG - Windowed mode read: 1\n",
                "ENG - Failed to load screen width from file\n"})},
        {"CommentBetweenKeys",
         "//Configuration file\nwindowed 0\n// the size\nresolution 800 600\ncolordepth 32\n"
         "multisample 0\nshowfps 1\n",
         1,
         {0, 0, 0, 0, 0, 0},
         Lines({kOpened, kTypeOk, "ENG - Windowed mode read: 0\n",
                "ENG - Failed to load screen width from file\n"})},
        {"SingleNumberResolutionLeavesTheWidthSet",
         "//Configuration file\nwindowed 1\nresolution 800\ncolordepth 32\nmultisample 0\n"
         "showfps 1\n",
         1,
         {1, 800, 0, 0, 0, 0},
         Lines({kOpened, kTypeOk, "ENG - Windowed mode read: 1\n",
                "ENG - Failed to load screen width from file\n"})},
        {"ResolutionCutAtTheEnd",
         "//Configuration file\nwindowed 1\nresolution 640",
         1,
         {1, 640, 0, 0, 0, 0},
         Lines({kOpened, kTypeOk, "ENG - Windowed mode read: 1\n",
                "ENG - Failed to load screen width from file\n"})},
        {"Windowed257StoresItsLowEightBits",
         "//Configuration file\nwindowed 257\nresolution 800 600\ncolordepth 32\n"
         "multisample 0\nshowfps 1\n",
         0,
         {1, 800, 600, 32, 0, 1},
         FullLog(1, 800, 600, 32, 0, 1)},
        {"Windowed2IsStoredAsTwo",
         "//Configuration file\nwindowed 2\nresolution 800 600\ncolordepth 32\nmultisample 0\n"
         "showfps 1\n",
         0,
         {2, 800, 600, 32, 0, 1},
         FullLog(2, 800, 600, 32, 0, 1)},
        {"WindowedMinusOneIsLoggedUnsigned",
         "//Configuration file\nwindowed -1\nresolution 800 600\ncolordepth 32\n"
         "multisample 0\nshowfps 1\n",
         0,
         {255, 800, 600, 32, 0, 1},
         FullLog(255, 800, 600, 32, 0, 1)},
        {"OneLineFile",
         "//Configuration file windowed 1 resolution 1024 768 colordepth 16 multisample 2 "
         "showfps 0",
         0,
         {1, 1024, 768, 16, 2, 0},
         FullLog(1, 1024, 768, 16, 2, 0)},
        {"KeywordsDirectlyFollowedByTheirNumbers",
         "//Configuration file\nwindowed1\nresolution800 600\ncolordepth32\nmultisample4\n"
         "showfps1\n",
         0,
         {1, 800, 600, 32, 4, 1},
         FullLog(1, 800, 600, 32, 4, 1)},
        {"WindowsLineEnds",
         "//Configuration file\r\nwindowed 0\r\nresolution 800 600\r\ncolordepth 32\r\n"
         "multisample 0\r\nshowfps 1\r\n",
         0,
         {0, 800, 600, 32, 0, 1},
         FullLog(0, 800, 600, 32, 0, 1)},
        {"TextAfterShowfpsIsIgnored",
         std::string(kExample) + "// a comment\nwindowed 0\nresolution 1 1\ngarbage",
         0,
         {1, 800, 600, 32, 0, 1},
         FullLog(1, 800, 600, 32, 0, 1)},
        {"ShowfpsMinusOneIsAccepted",
         "//Configuration file\nwindowed 1\nresolution 800 600\ncolordepth 32\nmultisample 0\n"
         "showfps -1\n",
         0,
         {1, 800, 600, 32, 0, -1},
         FullLog(1, 800, 600, 32, 0, -1)},
        {"NoRangeChecks",
         "//Configuration file\nwindowed 1\nresolution -1 600\ncolordepth +24\nmultisample 3\n"
         "showfps 7\n",
         0,
         {1, -1, 600, 24, 3, 7},
         FullLog(1, -1, 600, 24, 3, 7)},
        {"ColorDepthMissing",
         "//Configuration file\nwindowed 1\nresolution 800 600\ncolordepth\nmultisample 0\n"
         "showfps 1\n",
         1,
         {1, 800, 600, 0, 0, 0},
         Lines({kOpened, kTypeOk, "ENG - Windowed mode read: 1\n",
                "ENG - Resolution set to 800x600\n", "ENG - Failed to load color depth\n"})},
        {"MultisampleNotANumber",
         "//Configuration file\nwindowed 1\nresolution 800 600\ncolordepth 32\nmultisample x\n"
         "showfps 1\n",
         1,
         {1, 800, 600, 32, 0, 0},
         Lines({kOpened, kTypeOk, "ENG - Windowed mode read: 1\n",
                "ENG - Resolution set to 800x600\n", "ENG - Color depth read in as: 32\n",
                "ENG - Failed to read in multisampling level.\n"})},
        {"ShowfpsMissing",
         "//Configuration file\nwindowed 1\nresolution 800 600\ncolordepth 32\nmultisample 0\n",
         1,
         {1, 800, 600, 32, 0, 0},
         Lines({kOpened, kTypeOk, "ENG - Windowed mode read: 1\n",
                "ENG - Resolution set to 800x600\n", "ENG - Color depth read in as: 32\n",
                "ENG - Multisample level read in as 0\n", "ENG - Unable to load showFPS\n"})},
        {"KeysOutOfOrder",
         "//Configuration file\nresolution 800 600\nwindowed 1\ncolordepth 32\nmultisample 0\n"
         "showfps 1\n",
         1, kInitial, Lines({kOpened, kTypeOk, "ENG - Failed to load windowed mode variable\n"})},
    };
    return cases;
}

// Gathers the five device settings and the engine's own ShowFPS. The 8-bit flag widens to int
// without a sign, so a stored 255 is compared as 255.
Settings Read(const Engine& engine) {
    return Settings{engine.d3d.windowed,   engine.d3d.width,       engine.d3d.height,
                    engine.d3d.colorDepth, engine.d3d.multisample, engine.ShowFPS};
}

// GoogleTest builds a new fixture for each test and each case, so no case sees the configuration
// or log of another.
class ConfigurationTest : public testing::TestWithParam<Case> {
  protected:
    // Runs the reader on `text` with the global log open in the test's directory; returns
    // the result, leaving the log's bytes in `log`.
    int Run(Engine& engine, const std::string& text, std::string& log) {
        dir.Write("config.cfg", text);
        // A fatal ASSERT needs a function returning void, so this helper uses EXPECT and carries
        // on after a failure.
        EXPECT_EQ(0, logfile.OpenLog(dir.Path("logfile.log").c_str()));
        const int result = engine.ReadConfigurationFile(dir.Path("config.cfg").c_str());
        // Closed before the file is read back, so that buffered lines have reached the disk.
        logfile.CloseLog();
        log = dir.Read("logfile.log");
        return result;
    }

    TempDir dir;
};

TEST_P(ConfigurationTest, ResultSettingsAndLog) {
    const Case& c = GetParam();
    // A new engine for each case, so a setting the reader never reached still shows its
    // constructed value.
    Engine engine;
    std::string log;
    EXPECT_EQ(c.result, Run(engine, c.text, log));
    EXPECT_EQ(c.settings, Read(engine));
    EXPECT_EQ(c.log, log);
    EXPECT_EQ(MainMenu, engine.GameState) << "the reader changes nothing else";
    // This field is filled from the device capabilities in D3DInitialize, so reading a
    // configuration must leave it at 0.
    EXPECT_EQ(0, engine.d3d.maxSimultaneousTextures);
}

// Runs over the same table, so early failures are covered as well as complete reads. Run closes
// the log it opens, which leaves an unclosed configuration file to show up as a higher count.
TEST_P(ConfigurationTest, ClosesTheFileOnEveryPath) {
    Engine engine;
    std::string log;
    // Counted after the engine is built, so that only what happens inside Run can change the
    // number.
    const int before = OpenDescriptors();
    Run(engine, GetParam().text, log);
    EXPECT_EQ(before, OpenDescriptors());
}

// The generator names each instance after its case instead of a number, for example
// ResultSettingsAndLog/EmptyFile.
INSTANTIATE_TEST_SUITE_P(Cases, ConfigurationTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(Configuration, AMissingFileFailsWithoutALogLine) {
    TempDir dir;
    Engine engine;
    ASSERT_EQ(0, logfile.OpenLog(dir.Path("logfile.log").c_str()));
    // The new directory has no system folder, so opening fails before the first step.
    EXPECT_EQ(1, engine.ReadConfigurationFile(dir.Path("system//config.cfg").c_str()));
    logfile.CloseLog();
    // An empty log shows that the message about opening is written only once the file is open.
    EXPECT_EQ("", dir.Read("logfile.log"));
    EXPECT_EQ(kInitial, Read(engine));
}

// Written with one slash and opened with two: POSIX paths treat a run of slashes inside a path as
// a single one.
TEST(Configuration, TheSystemsPathWithDoubledSlashes) {
    TempDir dir;
    // Fatal on failure, because without the folder the rest of the test would have no file to
    // read.
    ASSERT_EQ(0, mkdir(dir.Path("system").c_str(), 0755));
    dir.Write("system/config.cfg", kExample);
    Engine engine;
    EXPECT_EQ(0, engine.ReadConfigurationFile(dir.Path("system//config.cfg").c_str()));
    // The outer parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ((Settings{1, 800, 600, 32, 0, 1}), Read(engine));
}

TEST(Configuration, TheShippedDefaultFile) {
    // system/config.cfg as the build stages it: windowed, 800 by 600, 32 bits, no
    // multisampling, frame rate shown.
    Engine engine;
    const std::string path = std::string(QUORVANE_SOURCE_DIR) + "/system/config.cfg";
    EXPECT_EQ(0, engine.ReadConfigurationFile(path.c_str()));
    EXPECT_EQ((Settings{1, 800, 600, 32, 0, 1}), Read(engine));
    // Binary mode keeps line ends as they are, so a copy with Windows line ends would fail the
    // comparison even though the reader accepts it.
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator stop the line from being parsed as a
    // function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kExample, bytes);
}

} // namespace
