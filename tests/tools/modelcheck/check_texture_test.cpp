// The checker on the textures a model's materials name: each resolved as the program resolves
// it (against the model's directory, '\' as a separator, case ignored only when the exact name
// is absent), found, found only by case or missing, and loaded or not by the program's own
// texture loading; the model loads only when every one of them does.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "check_test_support.h"
#include "model_check.h"
#include "report_text.h"

namespace checktest {
namespace {

using modelcheck::Found;

std::string ModelNaming(const std::string& colourMap, const std::string& alphaMap) {
    return "// MilkShape 3D ASCII\nFrames: 1\nFrame: 1\nMeshes: 0\nMaterials: 1\n\"stone\"\n"
           "0 0 0 1\n0 0 0 1\n0 0 0 1\n0 0 0 1\n0\n1\n\"" +
           colourMap + "\"\n\"" + alphaMap + "\"\n";
}

TEST(CheckTextures, EachNameResolvesAsTheProgramResolvesIt) {
    Scratch scratch;
    scratch.Write("models/rock/tex/stone.bmp", TinyBmp());
    scratch.Write("models/rock/Mixed/Moss.BMP", TinyBmp());
    scratch.Write("models/rock/broken.png", "\x89PNG\r\n\x1a\n not really");
    scratch.Write("models/rock/notes.ini", "[anim]\n");
    const struct {
        const char* name;
        Found found;
        const char* file; // relative to the model's directory, when found
        bool loaded;
        const char* image;       // a part of what is said of the image
        const char* missingPart; // the part of the path that is not there
    } cases[] = {
        {"tex\\stone.bmp", Found::Yes, "tex/stone.bmp", true, "BMP 2 x 2, opaque", ""},
        {"tex/stone.bmp", Found::Yes, "tex/stone.bmp", true, "BMP 2 x 2", ""},
        {"TEX\\STONE.bmp", Found::OnlyByCase, "tex/stone.bmp", true, "BMP 2 x 2", ""},
        {"mixed\\moss.bmp", Found::OnlyByCase, "Mixed/Moss.BMP", true, "BMP", ""},
        {"broken.png", Found::Yes, "broken.png", false, "not an image the program reads", ""},
        {"notes.ini", Found::Yes, "notes.ini", false, "not an image", ""},
        {"textures\\stone.bmp", Found::Missing, "", false, "", "textures"},
        {"tex\\granite.bmp", Found::Missing, "", false, "", "granite.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = scratch.Write("models/rock/rock.txt", ModelNaming(c.name, ""));
        const modelcheck::ModelCheck check = modelcheck::CheckModel(path);
        ASSERT_EQ(check.textures.size(), 1u);
        const modelcheck::TextureCheck& t = check.textures[0];
        EXPECT_EQ(t.name, c.name);
        EXPECT_EQ(t.material, 0);
        EXPECT_EQ(t.materialName, "stone");
        EXPECT_FALSE(t.alphaMap);
        // The directory as Model::Load splits it off, every '/' turned into '\\'.
        std::string directory = scratch.path + "/models/rock";
        for (char& ch : directory)
            ch = ch == '/' ? '\\' : ch;
        EXPECT_EQ(t.path, directory + "\\" + c.name);
        EXPECT_EQ(t.found, c.found);
        EXPECT_EQ(t.file, c.file[0] ? scratch.path + "/models/rock/" + c.file : "");
        EXPECT_EQ(t.loaded, c.loaded);
        EXPECT_NE(t.image.find(c.image), std::string::npos) << t.image;
        EXPECT_EQ(t.missingPart, c.missingPart);
        EXPECT_EQ(check.loads, c.loaded);
        EXPECT_FALSE(check.readFailed);
        // A texture that does not load writes no line of the loader's.
        EXPECT_TRUE(check.logLines.empty());
    }
}

TEST(CheckTextures, ATextureFoundOutsideTheDataFolderIsFlagged) {
    Scratch scratch;
    scratch.Write("run/data/objects/rock/stone.bmp", TinyBmp());
    scratch.Write("elsewhere/stone.bmp", TinyBmp());
    // Links planted beside the model: one to a file in the data folder, one out of it.
    ASSERT_EQ(symlink("../../objects/rock/stone.bmp",
                      (scratch.path + "/run/data/objects/rock/near.bmp").c_str()),
              0);
    ASSERT_EQ(symlink((scratch.path + "/elsewhere/stone.bmp").c_str(),
                      (scratch.path + "/run/data/objects/rock/far.bmp").c_str()),
              0);
    const struct {
        const char* name;
        bool outside;
    } cases[] = {
        {"stone.bmp", false},
        {"near.bmp", false},
        {"..\\..\\..\\..\\elsewhere\\stone.bmp", true},
        {"far.bmp", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path =
            scratch.Write("run/data/objects/rock/rock.txt", ModelNaming(c.name, ""));
        const modelcheck::ModelCheck check = modelcheck::CheckModel(path);
        ASSERT_EQ(check.textures.size(), 1u);
        EXPECT_EQ(check.textures[0].found, Found::Yes);
        EXPECT_EQ(check.textures[0].outsideData, c.outside);
        EXPECT_EQ(modelcheck::ReportText(check, {}).find("found outside the data folder") !=
                      std::string::npos,
                  c.outside);
    }
}

TEST(CheckTextures, AlphaMapsAreReportedAsSuchAndEmptyNamesNotAtAll) {
    Scratch scratch;
    scratch.Write("a.bmp", TinyBmp());
    const std::string path = scratch.Write("m.txt", ModelNaming("", "a.bmp"));
    const modelcheck::ModelCheck check = modelcheck::CheckModel(path);
    EXPECT_TRUE(check.loads);
    ASSERT_EQ(check.textures.size(), 1u);
    EXPECT_TRUE(check.textures[0].alphaMap);
    EXPECT_EQ(check.textures[0].name, "a.bmp");
}

TEST(CheckTextures, ABareModelPathResolvesItsTexturesInTheCurrentDirectory) {
    Scratch scratch;
    scratch.Write("stone.bmp", TinyBmp());
    scratch.Write("m.txt", ModelNaming("stone.bmp", ""));
    char* previous = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(scratch.path.c_str()), 0);
    const modelcheck::ModelCheck check = modelcheck::CheckModel("m.txt");
    EXPECT_EQ(chdir(previous), 0);
    std::free(previous);
    EXPECT_TRUE(check.loads);
    ASSERT_EQ(check.textures.size(), 1u);
    EXPECT_EQ(check.textures[0].path, "stone.bmp");
    EXPECT_EQ(check.textures[0].found, Found::Yes);
}

} // namespace
} // namespace checktest
