// Every sample model made by other tools loads as the reading rules say: meshes and materials
// stored with the file's counts and values; result 1 only when every named texture loads; the
// files that end after their meshes fail at the material count.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "model_test_support.h"

namespace model_test {
namespace {

struct SampleMesh {
    int materialIndex, triangles;
};

struct Sample {
    const char* file;
    std::vector<SampleMesh> meshes;
    int materials;                     // -1: no materials section
    std::vector<std::string> textures; // the names the materials give, in order
    const char* failure = nullptr;     // the line of a step that the file does not pass
};

// Counts from the files themselves (see the folder's SOURCES.md).
const Sample kSamples[] = {
    {"ghnoteskins-FretHero-star glow.txt", {{3, 20}}, 0, {}},
    // Comment lines after the header stop the frames step.
    {"ghnoteskins-RockStar-notebase.txt",
     {},
     -1,
     {},
     "MDL - LoadModel failed to load frame information of model \n"},
    {"hurg-Bright-_down tap note model.txt",
     {{0, 43}, {1, 8}, {1, 8}},
     2,
     {"textures\\Frame.png", "textures\\Fill.ini"}},
    {"peters-PETERS_CEL-_mine model.txt",
     {{0, 16}, {1, 96}},
     2,
     {"_mine ani tex.ini", "_mine tex.png"}},
    {"peters-PeterFunkin-_mine model.txt", {{0, 2}}, 1, {"_mine.png"}},
    {"pora-cyber-border-cybermesh.txt", {{1, 26}, {0, 16}, {0, 69}}, -1, {}},
    {"pora-dividebyzero-half-arrow.txt", {{1, 12}, {2, 56}, {1, 30}, {0, 30}, {3, 18}}, -1, {}},
    {"pora-enchantment-original-3d-_mine model.txt",
     {{0, 104}, {0, 48}, {1, 8}, {2, 96}, {0, 120}},
     3,
     {"_mine ani tex.ini", "_mine ornate.png", "_mine tex.png"}},
    {"stepmania-kb7-orbital-note.txt", {{0, 16}, {1, 112}}, 2, {}},
    {"stepmania-midi-note-3d-_Down Tap Note.txt",
     {{0, 60}, {1, 72}, {2, 164}, {4, 52}, {3, 114}},
     5,
     {"tex\\black.png", "tex\\outside.ini", "tex\\inside.png", "tex\\overlay.png",
      "tex\\overlay.ini"}},
    {"stepmania-midi-note-3d-_down tap note meshes.txt", {{0, 96}, {2, 184}, {1, 157}}, -1, {}},
    {"zpawn-CybularZ-_down tap note model.txt",
     {{1, 438}, {0, 232}},
     2,
     {"textures/Scroll.ini", "textures/shell.png"}},
};

std::string Folder() {
    return SharedTestData("ms3d-ascii");
}

bool Complete(const Sample& s) {
    return !s.failure && s.materials >= 0;
}

std::string ExpectedLog(const Sample& s) {
    if (s.failure)
        return s.failure;
    return s.materials < 0 ? "MDL - LoadModel failed to read in material count\n" : "";
}

void CheckModel(const Model& model, const Sample& s) {
    ASSERT_EQ(model.meshCount, int(s.meshes.size()));
    for (size_t i = 0; i < s.meshes.size(); ++i) {
        SCOPED_TRACE("mesh " + std::to_string(i));
        EXPECT_EQ(model.meshes[i].materialIndex, s.meshes[i].materialIndex);
        EXPECT_EQ(model.meshes[i].triangleCount, s.meshes[i].triangles);
        ASSERT_NE(model.meshes[i].vertexBuffer, nullptr);
        EXPECT_EQ(static_cast<FakeVertexBuffer*>(model.meshes[i].vertexBuffer)->bytes.size(),
                  size_t(s.meshes[i].triangles) * 96);
    }
    EXPECT_EQ(model.materialCount, s.materials < 0 ? 0 : s.materials);
}

TEST(ModelSamples, EachSampleLoadsInPlaceAsTheRulesSay) {
    struct stat info;
    if (stat(Folder().c_str(), &info) != 0)
        GTEST_SKIP() << "no sample models in " << Folder();
    ScratchDirectory scratch;
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.file);
        CallRecordingDevice device;
        Model model;
        LogCapture log(scratch);
        // In place, none of the named textures exist.
        const int result = model.Load(&device, (Folder() + "/" + s.file).c_str(), 1.0f);
        logfile.CloseLog();
        EXPECT_EQ(result, Complete(s) && s.textures.empty() ? 1 : 0);
        EXPECT_EQ(log.Text(), ExpectedLog(s));
        CheckModel(model, s);
        for (int i = 0; i < model.materialCount; ++i) {
            EXPECT_EQ(model.materials[i].texture, nullptr);
            EXPECT_EQ(model.materials[i].alphaTexture, nullptr);
        }
        model.Release();
        EXPECT_EQ(device.LeakedObjects(), 0);
    }
}

TEST(ModelSamples, SampleValuesAndTextureNamesAreTheFiles) {
    struct stat info;
    if (stat(Folder().c_str(), &info) != 0)
        GTEST_SKIP() << "no sample models in " << Folder();
    ScratchDirectory scratch;
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.file);
        const std::string text = ReadFileText(Folder() + "/" + s.file);
        CallRecordingDevice device;
        RecordingTextureLoader textures(device);
        Model model;
        LogCapture log(scratch);
        const int result =
            ReadModelText(model, text.data(), text.size(), &device, "dir", 1.0f, textures);
        logfile.CloseLog();
        // The recording loader loads every name, so only a missing materials section fails.
        EXPECT_EQ(result, Complete(s) ? 1 : 0);
        CheckModel(model, s);
        std::vector<std::string> expected;
        for (const std::string& name : s.textures)
            expected.push_back("dir\\" + name);
        EXPECT_EQ(textures.requested, expected);
        for (int i = 0; i < model.materialCount; ++i)
            EXPECT_EQ(model.materials[i].alphaTexture, nullptr); // every alpha map is ""
    }

    // Spot values: the first vertex of the first face of one mesh, and a material.
    const std::string text = ReadFileText(Folder() + "/hurg-Bright-_down tap note model.txt");
    CallRecordingDevice device;
    RecordingTextureLoader textures(device);
    Model model;
    ReadModelText(model, text.data(), text.size(), &device, "", 1.0f, textures);
    ASSERT_EQ(model.materialCount, 2);
    EXPECT_EQ(model.materials[0].material.Ambient.r, 0.2f);
    EXPECT_EQ(model.materials[0].material.Diffuse.r, 0.8f);
    EXPECT_EQ(model.materials[0].material.Ambient.a, 1.0f);
}

// A tiny BMP, whatever the name says; the texture loader looks at the content.
std::string TinyBmp() {
    const unsigned char bmp[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0,   0, 0,  40,
                                 0,   0,   0,  1, 0, 0, 0, 1, 0, 0, 0,  1,   0, 24, 0,
                                 0,   0,   0,  0, 4, 0, 0, 0, 0, 0, 0,  0,   0, 0,  0,
                                 0,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  255, 0};
    return std::string(reinterpret_cast<const char*>(bmp), sizeof bmp);
}

TEST(ModelSamples, SamplesLoadWithResultOneWhenTheirTexturesExist) {
    struct stat info;
    if (stat(Folder().c_str(), &info) != 0)
        GTEST_SKIP() << "no sample models in " << Folder();
    for (const Sample& s : kSamples) {
        if (!Complete(s))
            continue;
        SCOPED_TRACE(s.file);
        // The model beside images under the names it gives, in a scratch directory.
        ScratchDirectory scratch;
        const std::string model_path =
            scratch.Write("model.txt", ReadFileText(Folder() + "/" + s.file));
        for (std::string name : s.textures) {
            for (char& c : name)
                if (c == '\\')
                    c = '/';
            const size_t slash = name.rfind('/');
            if (slash != std::string::npos)
                mkdir(scratch.File(name.substr(0, slash)).c_str(), 0755);
            scratch.Write(name, TinyBmp());
        }
        CallRecordingDevice device;
        Model model;
        LogCapture log(scratch);
        EXPECT_EQ(model.Load(&device, model_path.c_str(), 1.0f), 1);
        logfile.CloseLog();
        EXPECT_EQ(log.Text(), "");
        CheckModel(model, s);
        for (int i = 0; i < model.materialCount; ++i)
            EXPECT_EQ(model.materials[i].texture != nullptr, !s.textures.empty());
        model.Release();
        EXPECT_EQ(device.LeakedObjects(), 0);
    }
}

} // namespace
} // namespace model_test
