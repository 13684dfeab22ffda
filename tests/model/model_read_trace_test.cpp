// The trace a load keeps when asked: the step it stopped in, the mesh or material and the item
// of that step, and where in the text it stopped; and a traced load that logs, answers and
// builds exactly what an untraced one does.
#include <gtest/gtest.h>

#include <string>

#include "model_test_support.h"

namespace model_test {
namespace {

const char* const kHeader = "// MilkShape 3D ASCII\n\nFrames: 30\nFrame: 1\n\n";
// Eight lines: the name line, then the counts 2, 1 and 1, each followed by that many lines of
// vertices, normals and faces. A case that uses it as its first mesh therefore starts from totals
// of 2 vertices and 1 normal.
const char* const kMesh = "\"m\" 0 0\n2\n0 1 2 3 0 0 -1\n0 4 5 6 1 1 -1\n1\n0 0 1\n1\n"
                          "0 0 1 1 0 0 0 1\n";
// Seven lines that stop before the two texture lines, so each test can append its own pair.
const char* const kMaterial = "\"mat\"\n0 0 0 1\n0 0 0 1\n0 0 0 1\n0 0 0 1\n0\n1\n";

// "line:column" of a character offset, both counted from 1.
std::string Position(const std::string& text, long offset) {
    int line = 1, column = 1;
    for (long i = 0; i < offset && i < long(text.size()); ++i) {
        if (text[size_t(i)] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

struct TraceCase {
    const char* what;
    std::string text;
    ModelReadStep step;
    // Both count from 0; -1 means that the step has no mesh or material, or no item within it.
    int block, item;
    const char* start; // where the step began
    const char* stop;  // where the reading stopped
    // Running totals over the meshes, which take in the declared count of the mesh being read even
    // if its lines turn out bad.
    long vertices, normals;
};

TEST(ModelReadTrace, NamesTheStepItsMeshOrMaterialAndWhereTheReadingStopped) {
    const std::string head = std::string(kHeader) + "Meshes: 2\n" + kMesh;
    const TraceCase cases[] = {
        {"empty file", "", kStepHeader, -1, -1, "1:1", "1:1", 0, 0},
        {"comment after the header", "// MilkShape 3D ASCII\n// made by hand\nFrames: 1\n",
         kStepFrames, -1, -1, "2:1", "2:1", 0, 0},
        {"second frame value missing", "// MilkShape 3D ASCII\nFrames: 1\nFrame: x\n", kStepFrames,
         -1, -1, "2:1", "3:8", 0, 0},
        // A value the loader refuses is consumed before it is refused.
        {"mesh count negative", std::string(kHeader) + "Meshes: -1\n", kStepMeshCount, -1, -1,
         "6:1", "7:1", 0, 0},
        {"second mesh line unquoted", head + "m 0 0\n", kStepMeshLine, 1, -1, "15:1", "15:1", 2, 1},
        {"vertex line bad",
         head + "\"n\" 0 0\n3\n0 1 2 3 0 0 -1\n0 1 2 3 0 0 -1\n0 1 2 3 0 x -1\n1\n", kStepVertex, 1,
         2, "19:1", "19:11", 5, 1},
        {"normal line bad", head + "\"n\" 0 0\n0\n2\n0 0 1\n0 x 1\n", kStepNormal, 1, 1, "19:1",
         "19:3", 2, 3},
        {"face count missing", head + "\"n\" 0 0\n0\n0\nMaterials: 0\n", kStepFaceCount, 1, -1,
         "18:1", "18:1", 2, 1},
        {"face index beyond the list", head + "\"n\" 0 0\n0\n0\n1\n0 0 1 2 0 0 0 1\n", kStepFace, 1,
         0, "19:1", "20:1", 2, 1},
        {"no materials section", head + "\"n\" 0 0\n0\n0\n0\n\nBones: 0\n", kStepMaterialCount, -1,
         -1, "20:1", "20:1", 2, 1},
        {"second material line short",
         std::string(kHeader) + "Meshes: 0\nMaterials: 2\n" + kMaterial + "\"\"\n\"\"\n\"b\" 0 0\n",
         kStepMaterialLine, 1, -1, "17:1", "18:1", 0, 0},
        {"first texture line unquoted",
         std::string(kHeader) + "Meshes: 0\nMaterials: 1\n" + kMaterial + "tex.png\n\"\"\n",
         kStepColourMapLine, 0, -1, "15:1", "16:1", 0, 0},
        {"second texture line indented",
         std::string(kHeader) + "Meshes: 0\nMaterials: 1\n" + kMaterial + "\"\"\n  \"\"\n",
         kStepAlphaMapLine, 0, -1, "16:1", "17:1", 0, 0},
        {"everything read", head + "\"n\" 0 0\n0\n0\n0\nMaterials: 0\n", kStepDone, -1, -1, "20:1",
         "20:1", 2, 1},
        {"a texture that does not load",
         std::string(kHeader) + "Meshes: 0\nMaterials: 1\n" + kMaterial + "\"missing.png\"\n\"\"\n",
         kStepDone, -1, -1, "17:1", "17:1", 0, 0},
    };
    ScratchDirectory scratch;
    for (const TraceCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = scratch.Write("model.txt", c.text);
        CallRecordingDevice device;
        RecordingTextureLoader textures(device);
        ModelReadTrace trace;
        Model model;
        // The result is left unchecked because the cases mix loads that stop early with ones that
        // reach the end; a texture that fails to load still ends in kStepDone.
        model.Load(&device, path.c_str(), 1.0f, textures, &trace);
        EXPECT_EQ(trace.step, c.step);
        EXPECT_EQ(trace.block, c.block);
        EXPECT_EQ(trace.item, c.item);
        EXPECT_EQ(Position(c.text, trace.endOffset), c.stop);
        EXPECT_EQ(Position(c.text, trace.stepOffset), c.start);
        EXPECT_EQ(trace.vertices, c.vertices);
        EXPECT_EQ(trace.normals, c.normals);
    }
}

TEST(ModelReadTrace, TheLoadsOfTheTexturesAreStepsOfTheirMaterial) {
    ScratchDirectory scratch;
    const std::string text = std::string(kHeader) + "Meshes: 0\nMaterials: 2\n" + kMaterial +
                             "\"\"\n\"a.png\"\n" + kMaterial + "\"b.png\"\n\"c.png\"\n";
    const std::string path = scratch.Write("model.txt", text);
    CallRecordingDevice device;

    // Each texture load sees the trace at its own step, with the material it belongs to.
    struct Seen : RecordingTextureLoader {
        using RecordingTextureLoader::RecordingTextureLoader;
        // Notes the trace before handing on to the recording loader, so the entry shows the state
        // at the moment of the call.
        HRESULT LoadTexture(IDirect3DDevice8* d, const char* p, IDirect3DTexture8** t) override {
            steps.push_back(std::to_string(trace->step) + "/" + std::to_string(trace->block) + "@" +
                            std::to_string(trace->blockOffset));
            return RecordingTextureLoader::LoadTexture(d, p, t);
        }
        // Must be set before the load starts, since LoadTexture reads through it without a check.
        ModelReadTrace* trace = nullptr;
        std::vector<std::string> steps;
    } textures(device);
    ModelReadTrace trace;
    textures.trace = &trace;
    Model model;
    ASSERT_EQ(model.Load(&device, path.c_str(), 1.0f, textures, &trace), 1);
    // Searching from "a.png" skips the first material, which has the same name.
    const long second = long(text.find("\"mat\"", text.find("a.png")));
    const long first = long(text.find("\"mat\""));
    // Four texture lines give three entries, because the empty colour map of material 0 asks for
    // no load. Both entries of material 1 carry the same offset: blockOffset marks where the
    // material begins, not its texture line.
    EXPECT_EQ(textures.steps,
              (std::vector<std::string>{
                  std::to_string(kStepAlphaMapLoad) + "/0@" + std::to_string(first),
                  std::to_string(kStepColourMapLoad) + "/1@" + std::to_string(second),
                  std::to_string(kStepAlphaMapLoad) + "/1@" + std::to_string(second)}));
    EXPECT_EQ(trace.step, kStepDone);
}

TEST(ModelReadTrace, AFileThatCannotBeOpenedStopsAtTheOpening) {
    ScratchDirectory scratch;
    CallRecordingDevice device;
    RecordingTextureLoader textures(device);
    ModelReadTrace trace;
    Model model;
    // File only joins the path and creates nothing, so there is no such file to open.
    EXPECT_EQ(model.Load(&device, scratch.File("none.txt").c_str(), 1.0f, textures, &trace), 0);
    EXPECT_EQ(trace.step, kStepOpen);
}

TEST(ModelReadTrace, ATracedLoadLogsAnswersAndBuildsWhatAnUntracedOneDoes) {
    ScratchDirectory scratch;
    const std::string meshes = std::string(kHeader) + "Meshes: 1\n" + kMesh;
    // In order: a full load, a texture that fails, a missing materials section, and a text cut off
    // inside its last face line. Dropping the final 6 characters, "0 0 1" and the newline, leaves
    // five of that line's eight values.
    const std::string texts[] = {
        meshes + "Materials: 1\n" + kMaterial + "\"a.png\"\n\"\"\n",
        meshes + "Materials: 1\n" + kMaterial + "\"missing.png\"\n\"\"\n",
        meshes + "Bones: 0\n",
        meshes.substr(0, meshes.size() - 6),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::string path = scratch.Write("model.txt", text);
        std::string outcome[2];
        // The first pass loads without a trace and the second with one. Device, loader, model and
        // log capture are made anew for each, while the file stays the same, so only the trace
        // differs.
        for (int traced = 0; traced < 2; ++traced) {
            CallRecordingDevice device;
            RecordingTextureLoader textures(device);
            ModelReadTrace trace;
            Model model;
            LogCapture log(scratch);
            const int result =
                model.Load(&device, path.c_str(), 1.0f, textures, traced ? &trace : nullptr);
            // Closed before the text is read back, so that the lines logged are in the file by
            // then.
            logfile.CloseLog();
            outcome[traced] = std::to_string(result) + "\n" + log.Text() + Describe(model);
            // Paths are recorded before the loader decides to fail, so the request for the missing
            // texture is compared too.
            for (const std::string& requested : textures.requested)
                outcome[traced] += requested + "\n";
        }
        EXPECT_EQ(outcome[0], outcome[1]);
    }
}

} // namespace
} // namespace model_test
