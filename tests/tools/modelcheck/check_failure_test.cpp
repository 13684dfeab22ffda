// The checker on files that do not load for a fault of their text: the step that fails, the
// line and column of the character where it goes wrong, what the step expected, what stands
// there quoted with invisible characters shown, a hint where the cause is a common one, and the
// log line the program writes, which the checker takes from the loader itself.
#include <gtest/gtest.h>

#include <string>

#include "check_test_support.h"
#include "model_check.h"

namespace checktest {
namespace {

using modelcheck::CheckModel;
using modelcheck::ModelCheck;

const char* const kHeader = "// MilkShape 3D ASCII\n\nFrames: 30\nFrame: 1\n\n";
// Three vertices, two normals and one face; lines 7 to 15 after the header and "Meshes:".
const char* const kMesh = "\"tri\" 0 0\n3\n0 1 2 3 0 0 -1\n0 4 5 6 1 0 -1\n0 7 8 9 1 1 -1\n2\n"
                          "0 0 1\n0 1 0\n1\n0 0 1 2 0 1 1 1\n";
const char* const kMaterial = "\"mat\"\n0 0 0 1\n0 0 0 1\n0 0 0 1\n0 0 0 1\n0\n1\n";

std::string OneMesh() {
    return std::string(kHeader) + "Meshes: 1\n" + kMesh;
}

struct FailureCase {
    const char* what;
    std::string text;
    ModelReadStep step;
    const char* position; // "line:column"
    std::string found;
    const char* expected; // a part of what the checker says was expected
    const char* log;      // the loader's line, "" for none
    const char* hint;     // a part of the hint, "" for none
};

TEST(CheckFailure, NamesTheStepThePositionWhatWasExpectedAndWhatStandsThere) {
    const std::string materials = "Materials: 1\n" + std::string(kMaterial);
    const FailureCase cases[] = {
        {"empty file", "", kStepHeader, "1:1", "an empty file", "\"// MilkShape 3D ASCII\"",
         "MDL - File loaded by LoadModel was not of the correct file type ", ""},
        {"byte-order mark", "\xEF\xBB\xBF// MilkShape 3D ASCII\n", kStepHeader, "1:1",
         "\"\\xEF\\xBB\\xBF// MilkShape 3D ASCII\"", "header",
         "MDL - File loaded by LoadModel was not of the correct file type ", "byte-order mark"},
        {"headerless part of a split model", "Meshes: 0\nMaterials: 0\n", kStepHeader, "1:1",
         "\"Meshes: 0\"", "header",
         "MDL - File loaded by LoadModel was not of the correct file type ", "no header line"},
        {"comment after the header", "// MilkShape 3D ASCII\n// exported\r\nFrames: 1\nFrame: 1\n",
         kStepFrames, "2:1", "\"// exported\\r\"", "\"Frames: <number>\"",
         "MDL - LoadModel failed to load frame information of model ", "no comment line"},
        {"mesh count negative", std::string(kHeader) + "Meshes: -2\n", kStepMeshCount, "6:9",
         "\"-2\"", "from 0 to 65536", "MDL - LoadModel failed to load mesh count", ""},
        {"mesh name unquoted", std::string(kHeader) + "Meshes: 1\ntri 0 0\n", kStepMeshLine, "7:1",
         "\"tri 0 0\"", "mesh 1 of 1: a line \"<name>\" <flags> <material index>",
         "MDL - LoadModel failed to read basic group data ", ""},
        {"mesh name of 256 characters",
         std::string(kHeader) + "Meshes: 1\n\"" + std::string(256, 'n') + "\" 0 0\n", kStepMeshLine,
         "7:257", "\"\\\"" + std::string(59, 'n') + "\" ...", "mesh 1 of 1",
         "MDL - LoadModel failed to read basic group data ", "at most 255 characters"},
        {"vertex with a decimal comma",
         std::string(kHeader) + "Meshes: 1\n\"tri\" 0 0\n2\n0 1 2 3 0 0 -1\n0 4,5 5 6 1 0 -1\n",
         kStepVertex, "10:4", "\"0 4,5 5 6 1 0 -1\"", "vertex 2 of 2 of mesh \"tri\" (1 of 1)",
         "MDL - LoadModel failed to read in vertices", ""},
        {"vertex with a no-break space",
         std::string(kHeader) + "Meshes: 1\n\"tri\" 0 0\n1\n0 1\xC2\xA0"
                                "2 3 0 0 -1\n",
         kStepVertex, "9:4", "\"0 1\\xC2\\xA02 3 0 0 -1\"", "<flags> <x> <y> <z> <u> <v>",
         "MDL - LoadModel failed to read in vertices", ""},
        {"normal count missing",
         std::string(kHeader) + "Meshes: 1\n\"tri\" 0 0\n1\n0 1 2 3 0 0 -1\nnormals\n",
         kStepNormalCount, "10:1", "\"normals\"", "the normal count of mesh \"tri\"",
         "MDL - LoadModel failed to read in number of normals", ""},
        {"face naming a vertex the mesh lacks",
         std::string(kHeader) + "Meshes: 1\n\"tri\" 0 0\n3\n0 1 2 3 0 0 -1\n0 4 5 6 1 0 -1\n"
                                "0 7 8 9 1 1 -1\n1\n0 0 1\n1\n0 0 1 3 0 0 0 1\n",
         kStepFace, "15:7", "\"3\"", "vertex indices from 0 to 2 (the mesh has 3 vertices)", "",
         "does not log"},
        {"face naming a normal the mesh lacks",
         std::string(kHeader) + "Meshes: 1\n\"tri\" 0 0\n3\n0 1 2 3 0 0 -1\n0 4 5 6 1 0 -1\n"
                                "0 7 8 9 1 1 -1\n1\n0 0 1\n1\n0 0 1 2 0 -1 0 1\n",
         kStepFace, "15:11", "\"-1\"", "normal indices from 0 to 0", "", "does not log"},
        {"mesh without faces", std::string(kHeader) + "Meshes: 1\n\"none\" 0 0\n0\n0\n0\n",
         kStepVertexBuffer, "11:1", "none: the device makes no vertex buffer of 0 bytes",
         "a vertex buffer for the 0 faces of mesh \"none\"",
         "MDL - LoadModel failed to create a vertex buffer", "without faces"},
        {"no materials section", OneMesh() + "\nBones: 0\n", kStepMaterialCount, "18:1",
         "\"Bones: 0\"", "\"Materials: <count>\" after the last mesh",
         "MDL - LoadModel failed to read in material count", "materials section"},
        {"ends after the meshes", OneMesh(), kStepMaterialCount, "17:1", "the end of the file",
         "\"Materials: <count>\"", "MDL - LoadModel failed to read in material count",
         "materials section"},
        {"material values short", OneMesh() + "Materials: 1\n\"mat\"\n0 0 0 1\n0 0 0\nx\n",
         kStepMaterialLine, "21:1", "\"x\"", "material 1 of 1: \"<name>\", then 18 numbers",
         "MDL - LoadModel failed to read in material information", ""},
        {"colour map unquoted", OneMesh() + materials + "tex.png\n\"\"\n", kStepColourMapLine,
         "25:1", "\"tex.png\"", "the colour map's line of material \"mat\" (1 of 1)",
         "MDL - LoadModel failed to read texture file name info for tex 1", "double quotes"},
        {"indented empty alpha map", OneMesh() + materials + "\"\"\n\t\"\"\n", kStepAlphaMapLine,
         "26:1", "\"\\t\\\"\\\"\"", "the alpha map's line",
         "MDL - LoadModel failed to read in texture file name info for tex 2", "very start"},
        {"ends before the colour map", OneMesh() + materials, kStepColourMapLine, "25:1",
         "the end of the file", "the colour map's line",
         "MDL - LoadModel failed to read in texture file info for tex 1", ""},
    };
    Scratch scratch;
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = scratch.Write("model.txt", c.text);
        const ModelCheck check = CheckModel(path);
        EXPECT_FALSE(check.loads);
        ASSERT_TRUE(check.readFailed);
        EXPECT_EQ(check.failure.step, c.step);
        EXPECT_EQ(std::to_string(check.failure.line) + ":" + std::to_string(check.failure.column),
                  c.position);
        EXPECT_EQ(check.failure.found, c.found);
        EXPECT_NE(check.failure.expected.find(c.expected), std::string::npos)
            << check.failure.expected;
        EXPECT_EQ(check.logLines, std::string(c.log).empty() ? std::vector<std::string>{}
                                                             : std::vector<std::string>{c.log});
        if (c.hint[0])
            EXPECT_NE(check.failure.hint.find(c.hint), std::string::npos) << check.failure.hint;
        else
            EXPECT_EQ(check.failure.hint, "");
    }
}

TEST(CheckFailure, AFileThatCannotBeOpenedSaysWhy) {
    Scratch scratch;
    scratch.Write("dir/x", "");
    const struct {
        std::string path;
        const char* found;
    } cases[] = {
        {scratch.path + "/none.txt", "no such file"},
        {scratch.path + "/dir", "not a regular file"},
        {scratch.path + "/" + std::string(300, 'a'), "a path of"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const ModelCheck check = CheckModel(c.path);
        EXPECT_FALSE(check.loads);
        EXPECT_EQ(check.failure.step, kStepOpen);
        EXPECT_EQ(check.failure.found.find(c.found), 0u) << check.failure.found;
        ASSERT_FALSE(check.logLines.empty());
        EXPECT_EQ(check.logLines.back(),
                  check.failure.found.find("a path") == 0
                      ? "MDL - GetPathAndFile function failed when trying to load model"
                      : "MDL - LoadModel failed to open file");
    }
}

TEST(CheckFailure, ASlotAddsTheEnginesLineAfterTheLoadersOwn) {
    Scratch scratch;
    const std::string path = scratch.Write("data/objects/level/level.txt", OneMesh());
    const ModelCheck check = CheckModel(path);
    ASSERT_TRUE(check.slotKnown);
    EXPECT_EQ(check.slot, modelcheck::Slot::Level);
    EXPECT_EQ(check.logLines,
              (std::vector<std::string>{"MDL - LoadModel failed to read in material count",
                                        "ENG - level not loaded."}));
}

TEST(CheckFailure, AModelThatLoadsHasNoFailureAndItsCountsAndBounds) {
    Scratch scratch;
    const std::string path =
        scratch.Write("m.txt", OneMesh() + "Materials: 1\n" + kMaterial + "\"\"\n\"\"\n");
    const ModelCheck check = CheckModel(path);
    EXPECT_TRUE(check.loads);
    EXPECT_FALSE(check.readFailed);
    EXPECT_TRUE(check.logLines.empty());
    EXPECT_EQ(check.meshes, 1);
    EXPECT_EQ(check.vertices, 3);
    EXPECT_EQ(check.normals, 2);
    EXPECT_EQ(check.triangles, 1);
    EXPECT_EQ(check.materials, 1);
    const float min[3] = {1, 2, 3}, max[3] = {7, 8, 9};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(check.bounds.min[k], min[k]);
        EXPECT_EQ(check.bounds.max[k], max[k]);
    }
}

} // namespace
} // namespace checktest
