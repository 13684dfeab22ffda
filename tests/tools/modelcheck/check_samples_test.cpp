// The checker on the twelve shared model files made by other tools, read in place: each gets
// the verdict the program's loader gives it and a report that names its real problem: the
// textures it names that are not there, the comment line after the header, the missing
// materials section.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check_test_support.h"
#include "model_check.h"
#include "report_text.h"

namespace checktest {
namespace {

struct Sample {
    const char* file;
    bool loads;
    std::vector<std::string> missing; // textures named and absent, in order
    ModelReadStep step = kStepDone;   // where the reading stops, when it stops early
    const char* position = "";
    const char* found = "";
};

const Sample kSamples[] = {
    {"ghnoteskins-FretHero-star glow.txt", true, {}},
    {"ghnoteskins-RockStar-notebase.txt",
     false,
     {},
     kStepFrames,
     "2:1",
     "\"// Converted using ms3dascii-export Blender plugin\""},
    {"hurg-Bright-_down tap note model.txt", false, {"textures\\Frame.png", "textures\\Fill.ini"}},
    {"peters-PETERS_CEL-_mine model.txt", false, {"_mine ani tex.ini", "_mine tex.png"}},
    {"peters-PeterFunkin-_mine model.txt", false, {"_mine.png"}},
    {"pora-cyber-border-cybermesh.txt", false, {}, kStepMaterialCount, "312:1", "\"Bones: 0\""},
    {"pora-dividebyzero-half-arrow.txt",
     false,
     {},
     kStepMaterialCount,
     "424:18",
     "the end of the file"},
    {"pora-enchantment-original-3d-_mine model.txt",
     false,
     {"_mine ani tex.ini", "_mine ornate.png", "_mine tex.png"}},
    {"stepmania-kb7-orbital-note.txt", true, {}},
    {"stepmania-midi-note-3d-_Down Tap Note.txt",
     false,
     {"tex\\black.png", "tex\\outside.ini", "tex\\inside.png", "tex\\overlay.png",
      "tex\\overlay.ini"}},
    {"stepmania-midi-note-3d-_down tap note meshes.txt",
     false,
     {},
     kStepMaterialCount,
     "950:1",
     "the end of the file"},
    {"zpawn-CybularZ-_down tap note model.txt",
     false,
     {"textures/Scroll.ini", "textures/shell.png"}},
};

TEST(CheckSamples, EachSharedModelGetsTheLoadersVerdictAndItsRealProblem) {
    if (!IsDirectory(SharedSamples()))
        GTEST_SKIP() << "no shared sample models in " << SharedSamples();
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.file);
        const modelcheck::ModelCheck check = modelcheck::CheckModel(SharedSamples() + "/" + s.file);
        EXPECT_EQ(check.loads, s.loads);
        EXPECT_EQ(check.readFailed, s.step != kStepDone);
        std::vector<std::string> missing;
        for (const modelcheck::TextureCheck& t : check.textures)
            if (t.found == modelcheck::Found::Missing)
                missing.push_back(t.name);
        EXPECT_EQ(missing, s.missing);
        EXPECT_EQ(check.textures.size(), s.missing.size());

        const std::string report = modelcheck::ReportText(check, {});
        if (s.step != kStepDone) {
            EXPECT_EQ(check.failure.step, s.step);
            const std::string position =
                std::to_string(check.failure.line) + ":" + std::to_string(check.failure.column);
            EXPECT_EQ(position, s.position);
            EXPECT_EQ(check.failure.found, s.found);
            EXPECT_NE(report.find(std::string(s.file) + ":" + s.position + ": error"),
                      std::string::npos)
                << report;
        }
        for (const std::string& name : s.missing)
            EXPECT_NE(report.find("texture " + modelcheck::Quote(name)), std::string::npos)
                << report;
        // These models are 50 to 65 units across: none fits the title view at scale 1.
        EXPECT_NE(report.find("as the title model: does not fit"), std::string::npos) << report;
    }
}

} // namespace
} // namespace checktest
