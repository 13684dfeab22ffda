// Model::Load on small model files written by the tests: every failure line, the de-indexing,
// the scale, the material flags and texture lines, the limits, and the paths.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "model_test_support.h"

namespace model_test {
namespace {

// Everything up to the mesh count. A test that needs a bad header or frame line writes its own
// text instead.
const char* const kHeader = "// MilkShape 3D ASCII\n\nFrames: 30\nFrame: 1\n\n";

// One mesh of three vertices, two normals and `faces` copies of the face 0 1 2 / 0 1 1.
std::string MeshText(const char* name = "\"mesh\" 0 0", int faces = 1) {
    // The name argument carries the two numbers after the quoted name as well, the second being
    // the material index. In a vertex line the second to fourth numbers are the position and the
    // next two the texture coordinates; the first and last do not reach the vertex buffer.
    std::string text = std::string(name) +
                       "\n3\n0 1.0 2.0 3.0 0.25 0.5 -1\n0 4.0 5.0 6.0 0.75 1.0 -1\n"
                       "0 -7.5 8.0 9.0 0.0 0.125 0\n2\n0.0 1.0 0.0\n0.6 0.0 0.8\n" +
                       std::to_string(faces) + "\n";
    // After the leading number come three vertex indices, then three normal indices. Corners 1 and
    // 2 share normal 1, so mixing up the two index lists would show in the loaded vertices.
    for (int i = 0; i < faces; ++i)
        text += "0 0 1 2 0 1 1 1\n";
    return text;
}

// A material line with the given name, then the two texture lines as written.
std::string MaterialText(const char* name, const char* textureLines = "\"\"\n\"\"\n") {
    // Four colours of four values each, in the order ambient, diffuse, specular, emissive,
    // followed by the power and the transparency. Neighbouring values differ, so a shifted read is
    // noticed.
    return std::string("\"") + name +
           "\"\n0.1 0.2 0.3 0.4\n0.5 0.6 0.7 0.8\n0.9 1.0 0.0 0.5\n0.25 0.5 0.75 "
           "1.0\n12.5\n0.75\n" +
           textureLines;
}

// The count is given apart from the mesh text and is not checked against it, so a caller has to
// keep the two in step.
std::string ModelWith(const std::string& meshes, int meshCount, const std::string& materials) {
    return std::string(kHeader) + "Meshes: " + std::to_string(meshCount) + "\n" + meshes +
           materials;
}

// The smallest complete file here: one mesh with one face, and one material without textures.
// Tests use it when the failure is to come from the device rather than from the text.
std::string Valid() {
    return ModelWith(MeshText(), 1, "\nMaterials: 1\n" + MaterialText("m"));
}

// One file text with the result and the complete log expected from loading it. An empty log is an
// expectation too: some failures write no line at all.
struct LoadCase {
    const char* what;
    std::string text;
    int result;
    const char* log;
};

// Keeps a scratch directory, a recording device and one model for each test. Members are destroyed
// in reverse order, so the model goes before the device whose objects it holds.
class ModelLoad : public ::testing::Test {
  protected:
    // Loads `text` written as scratch/model.txt; the log of the load.
    std::string Load(const std::string& text, int* result, float scale = 1.0f) {
        const std::string path = scratch.Write("model.txt", text);
        LogCapture log(scratch);
        *result = model.Load(&device, path.c_str(), scale);
        // Closes the log before its file is read back, so the text does not depend on when lines
        // are written out.
        logfile.CloseLog();
        return log.Text();
    }

    ScratchDirectory scratch;
    CallRecordingDevice device;
    Model model;
};

// Follows the loader through the file, from the header to the texture names, breaking one step at
// a time. Since the whole log is compared, a case also shows that loading stopped there and added
// no second line. Bad face lines, indices outside their lists and a missing texture file fail
// silently.
TEST_F(ModelLoad, EveryStepFailsWithItsOwnLine) {
    // A good file up to the end of its meshes; the material cases append their own text to it.
    const std::string meshes = ModelWith(MeshText(), 1, "");
    // Counts fail in two ways. A negative or absurd one, such as 100000000 vertices, is refused as
    // a count, while 1000000 is accepted and fails only when the vertex lines run out. Of the two
    // texture lines the first may be indented, the second may not when its name is empty. Nothing
    // after the last material is read, so broken bones do no harm.
    const LoadCase cases[] = {
        {"empty file", "", 0, "MDL - File loaded by LoadModel was not of the correct file type \n"},
        {"no header", "Frames: 1\nFrame: 1\nMeshes: 0\nMaterials: 0\n", 0,
         "MDL - File loaded by LoadModel was not of the correct file type \n"},
        {"header cut short", "// MilkShape 3D", 0,
         "MDL - File loaded by LoadModel was not of the correct file type \n"},
        {"header only", "// MilkShape 3D ASCII\n", 0,
         "MDL - LoadModel failed to load frame information of model \n"},
        {"frame not a number", "// MilkShape 3D ASCII\nFrames: 30\nFrame: x\n", 0,
         "MDL - LoadModel failed to load frame information of model \n"},
        {"no mesh count", std::string(kHeader) + "Mesh: 1\n", 0,
         "MDL - LoadModel failed to load mesh count\n"},
        {"negative mesh count", std::string(kHeader) + "Meshes: -1\nMaterials: 0\n", 0,
         "MDL - LoadModel failed to load mesh count\n"},
        {"absurd mesh count", std::string(kHeader) + "Meshes: 2000000000\n", 0,
         "MDL - LoadModel failed to load mesh count\n"},
        {"empty mesh name", ModelWith(MeshText("\"\" 0 0"), 1, ""), 0,
         "MDL - LoadModel failed to read basic group data \n"},
        {"mesh name of 256",
         ModelWith(MeshText(("\"" + std::string(256, 'n') + "\" 0 0").c_str()), 1,
                   "\nMaterials: 0\n"),
         0, "MDL - LoadModel failed to read basic group data \n"},
        {"no vertex count", std::string(kHeader) + "Meshes: 1\n\"m\" 0 0\nx\n", 0,
         "MDL - LoadModel failed to load in number of vertices\n"},
        {"negative vertex count", std::string(kHeader) + "Meshes: 1\n\"m\" 0 0\n-3\n", 0,
         "MDL - LoadModel failed to load in number of vertices\n"},
        {"absurd vertex count", std::string(kHeader) + "Meshes: 1\n\"m\" 0 0\n100000000\n", 0,
         "MDL - LoadModel failed to load in number of vertices\n"},
        {"more vertices declared than held",
         std::string(kHeader) + "Meshes: 1\n\"m\" 0 0\n1000000\n0 1 2 3 4 5 -1\n", 0,
         "MDL - LoadModel failed to read in vertices\n"},
        {"vertex line short", std::string(kHeader) + "Meshes: 1\n\"m\" 0 0\n1\n0 1 2 3 4 5\nx\n", 0,
         "MDL - LoadModel failed to read in vertices\n"},
        {"no normal count", std::string(kHeader) + "Meshes: 1\n\"m\" 0 0\n1\n0 1 2 3 4 5 -1\n-1\n",
         0, "MDL - LoadModel failed to read in number of normals\n"},
        {"normal line bad",
         std::string(kHeader) + "Meshes: 1\n\"m\" 0 0\n1\n0 1 2 3 4 5 -1\n1\n0 x 0\n", 0,
         "MDL - LoadModel failed to read in normals\n"},
        {"no face count",
         std::string(kHeader) + "Meshes: 1\n\"m\" 0 0\n1\n0 1 2 3 4 5 -1\n1\n0 0 1\nfaces\n", 0,
         "MDL - LoadModel failed to read in number of faces\n"},
        {"face line short",
         std::string(kHeader) + "Meshes: 1\n\"m\" 0 0\n1\n0 1 2 3 4 5 -1\n1\n0 0 1\n1\n0 0 0 0\n",
         0, ""},
        {"vertex index beyond the list",
         std::string(kHeader) +
             "Meshes: 1\n\"m\" 0 0\n1\n0 1 2 3 4 5 -1\n1\n0 0 1\n1\n0 0 0 1 0 0 0 1\n",
         0, ""},
        {"negative normal index",
         std::string(kHeader) +
             "Meshes: 1\n\"m\" 0 0\n1\n0 1 2 3 4 5 -1\n1\n0 0 1\n1\n0 0 0 0 0 -1 0 1\n",
         0, ""},
        {"ends after the meshes", meshes, 0, "MDL - LoadModel failed to read in material count\n"},
        {"negative material count", meshes + "Materials: -2\n", 0,
         "MDL - LoadModel failed to read in material count\n"},
        {"empty material name", meshes + "Materials: 1\n" + MaterialText(""), 0,
         "MDL - LoadModel failed to read in material information\n"},
        {"material values short", meshes + "Materials: 1\n\"m\"\n0.1 0.2\n", 0,
         "MDL - LoadModel failed to read in material information\n"},
        {"ends after the material line",
         meshes + "Materials: 1\n\"m\"\n0 0 0 1\n0 0 0 1\n0 0 0 1\n0 0 0 1\n0\n1\n  \n", 0,
         "MDL - LoadModel failed to read in texture file info for tex 1\n"},
        {"first texture line without quotes",
         meshes + "Materials: 1\n" + MaterialText("m", "tex.bmp\n\"\"\n"), 0,
         "MDL - LoadModel failed to read texture file name info for tex 1\n"},
        {"indented empty second name",
         meshes + "Materials: 1\n" + MaterialText("m", "  \"\"\n  \"\"\n"), 0,
         "MDL - LoadModel failed to read in texture file name info for tex 2\n"},
        {"ends after the first texture line",
         meshes + "Materials: 1\n" + MaterialText("m", "\"\"\n"), 0,
         "MDL - LoadModel failed to read in texture file name info for tex 2\n"},
        {"missing texture file",
         meshes + "Materials: 1\n" + MaterialText("m", "\"missing.bmp\"\n\"\"\n"), 0, ""},
        // What loads.
        {"valid", Valid(), 1, ""},
        {"no materials", meshes + "Materials: 0\n", 1, ""},
        {"no meshes", std::string(kHeader) + "Meshes: 0\nMaterials: 0\n", 1, ""},
        {"header words run together", "//MilkShape3DASCII Frames:-4 Frame:77 Meshes:0 Materials:0",
         1, ""},
        {"windows line ends, tabs, trailing blanks",
         "// MilkShape 3D ASCII \r\n\r\nFrames:\t30 \r\nFrame: 1\t\r\nMeshes: 1\r\n\"a b\"\t0\t-1 "
         "\r\n1\r\n0\t1 2 3 4 5 -1 \r\n1\r\n0 0 1\r\n1\r\n0 0 0 0 0 0 0 1\r\n\r\nMaterials: 1\r\n"
         "\"m n\"\r\n0 0 0 1\r\n0 0 0 1\r\n0 0 0 1\r\n0 0 0 1\r\n0\r\n1\r\n   \"\"\r\n\"\"\r\n",
         1, ""},
        {"malformed bones never read", Valid() + "\nBones: x\n\"unterminated\n", 1, ""},
        {"no final line end", meshes + "Materials: 1\n" + MaterialText("m", "\"\"\n\"\""), 1, ""},
        {"mesh with no faces", ModelWith(MeshText("\"m\" 0 0", 0), 1, "Materials: 0\n"), 1, ""},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A failed load leaves its partial data in the model, so each case starts with a new one.
        // The file is simply written again under the same name.
        Model fresh;
        const std::string path = scratch.Write("model.txt", c.text);
        LogCapture log(scratch);
        EXPECT_EQ(fresh.Load(&device, path.c_str(), 1.0f), c.result);
        logfile.CloseLog();
        EXPECT_EQ(log.Text(), c.log);
        // Needed after failures as well: whatever was created before the bad line must be given
        // back, or the device reports a leak.
        fresh.Release();
        EXPECT_EQ(device.LeakedObjects(), 0);
    }
}

TEST_F(ModelLoad, FacesBecomeUnindexedTrianglesWithScaledPositions) {
    int result = 0;
    // Three copies of one face and a scale of 2. The material index of -1 is kept as it stands.
    Load(ModelWith(MeshText("\"m\" 0 -1", 3), 1, "Materials: 0\n"), &result, 2.0f);
    ASSERT_EQ(result, 1);
    ASSERT_EQ(model.meshCount, 1);
    EXPECT_EQ(model.meshes[0].triangleCount, 3);
    EXPECT_EQ(model.meshes[0].materialIndex, -1);
    ASSERT_EQ(device.calls.size(), 1u);
    // Three faces of three corners make 9 vertices of eight floats, 32 bytes each: 9 * 32 = 288.
    // Indices are resolved while loading, so there is one vertex buffer and no index buffer.
    EXPECT_EQ(device.calls[0], "CreateVertexBuffer(288, 8, 0x112, 0)");
    const FakeVertexBuffer* buffer = device.buffers[0];
    // The buffer is filled under a single lock that covers all 288 bytes, and it has to be
    // unlocked again before the load ends.
    EXPECT_EQ(buffer->locks, 1);
    EXPECT_EQ(buffer->unlocks, 1);
    EXPECT_EQ(buffer->lockOffset, 0u);
    EXPECT_EQ(buffer->lockSize, 288u);
    EXPECT_EQ(buffer->lockFlags, 0u);
    ASSERT_EQ(buffer->bytes.size(), 288u);
    // Reads the raw bytes as vertices, which also ties the test to the member order of
    // ModelVertex.
    const ModelVertex* v = reinterpret_cast<const ModelVertex*>(buffer->bytes.data());
    // Only positions are scaled: vertex 0 at 1 2 3 becomes 2 4 6, and -7.5 becomes -15. Normals
    // and texture coordinates stay as written in the file.
    const ModelVertex corners[3] = {{2, 4, 6, 0, 1, 0, 0.25f, 0.5f},
                                    {8, 10, 12, 0.6f, 0, 0.8f, 0.75f, 1.0f},
                                    {-15, 16, 18, 0.6f, 0, 0.8f, 0, 0.125f}};
    for (int i = 0; i < 9; ++i) {
        // All faces are the same, so vertices 0, 3 and 6 must match corner 0, and so on.
        const ModelVertex& e = corners[i % 3];
        // Exact comparison is fine here, because doubling a float loses no digits.
        EXPECT_EQ(v[i].x, e.x) << i;
        EXPECT_EQ(v[i].y, e.y) << i;
        EXPECT_EQ(v[i].z, e.z) << i;
        EXPECT_EQ(v[i].nx, e.nx) << i;
        EXPECT_EQ(v[i].ny, e.ny) << i;
        EXPECT_EQ(v[i].nz, e.nz) << i;
        EXPECT_EQ(v[i].u, e.u) << i;
        EXPECT_EQ(v[i].v, e.v) << i;
    }
}

TEST_F(ModelLoad, MaterialValuesAndFlagsComeFromTheFile) {
    struct {
        const char* name;
        // An @ at the start of the name sets the sphere map flag and a star sets the additive
        // flag. The star does not count as the first character: "*first" gets neither flag, while
        // "a*" and "@*both" are additive.
        int sphereMap, additive;
    } cases[] = {{"@*both", 1, 1}, {"*first", 0, 0}, {"a*", 0, 1}, {"@", 1, 0}, {"plain", 0, 0}};
    std::string materials = "Materials: 5\n";
    for (const auto& c : cases)
        materials += MaterialText(c.name);
    int result = 0;
    // With no meshes in the file, only the material part has anything to build.
    Load(ModelWith("", 0, materials), &result);
    ASSERT_EQ(result, 1);
    ASSERT_EQ(model.materialCount, 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(cases[i].name);
        const Material& m = model.materials[i];
        EXPECT_EQ(m.sphereMap, cases[i].sphereMap);
        EXPECT_EQ(m.additive, cases[i].additive);
        // Samples from all four colours, taken at different components, so that a swapped colour
        // or a shifted value shows.
        EXPECT_EQ(m.material.Ambient.r, 0.1f);
        EXPECT_EQ(m.material.Ambient.a, 0.4f);
        EXPECT_EQ(m.material.Diffuse.r, 0.5f);
        EXPECT_EQ(m.material.Diffuse.a, 0.8f);
        EXPECT_EQ(m.material.Specular.g, 1.0f);
        EXPECT_EQ(m.material.Emissive.b, 0.75f);
        EXPECT_EQ(m.material.Power, 12.5f);
        EXPECT_EQ(m.transparency, 0.75f);
        // Both texture lines hold an empty name, which means no texture and is not an error.
        EXPECT_EQ(m.texture, nullptr);
        EXPECT_EQ(m.alphaTexture, nullptr);
    }
}

TEST_F(ModelLoad, FailuresKeepWhatWasBuiltAndReleaseFreesIt) {
    // The second mesh fails: the first keeps its filled buffer, the counts stay.
    int result = 1;
    // The second mesh has a vertex line of only three numbers, so reading stops after the first
    // mesh is complete.
    Load(ModelWith(MeshText() + "\"m2\" 0 0\n1\n0 1 2\n", 2, ""), &result);
    EXPECT_EQ(result, 0);
    // The count already includes the mesh that was never filled. Code that walks the meshes after
    // a failed load has to expect a null vertex buffer.
    EXPECT_EQ(model.meshCount, 2);
    EXPECT_NE(model.meshes[0].vertexBuffer, nullptr);
    EXPECT_EQ(model.meshes[1].vertexBuffer, nullptr);
    model.Release();
    // The second call finds a count of 0 and a null array, and must release nothing twice.
    model.Release();
    EXPECT_EQ(model.meshCount, 0);
    EXPECT_EQ(model.meshes, nullptr);
    EXPECT_EQ(device.LeakedObjects(), 0);

    // A buffer that cannot be created, and one that cannot be locked.
    device.createVertexBufferResult = D3DERR_OUTOFVIDEOMEMORY;
    EXPECT_EQ(Load(Valid(), &result), "MDL - LoadModel failed to create a vertex buffer\n");
    EXPECT_EQ(result, 0);
    model.Release();
    // Creation has to work again, or the load would never get as far as the lock.
    device.createVertexBufferResult = D3D_OK;
    device.lockResult = D3DERR_INVALIDCALL;
    EXPECT_EQ(Load(Valid(), &result), "");
    EXPECT_EQ(result, 0);
    // The buffer existed before the lock failed. It stays in the model, so Release is what frees
    // it.
    EXPECT_NE(model.meshes[0].vertexBuffer, nullptr);
    model.Release();
    EXPECT_EQ(device.LeakedObjects(), 0);
}

TEST_F(ModelLoad, PathsSplitAndResolveWithoutChangingTheCurrentDirectory) {
    char directory[MAX_PATH], file[MAX_PATH];
    ASSERT_EQ(model.GetPathAndFile("data\\objects\\level\\level.txt", directory, file), 1);
    EXPECT_STREQ(directory, "data\\objects\\level");
    EXPECT_STREQ(file, "level.txt");
    // Forward slashes split the path as well and come back as backslashes in the directory.
    ASSERT_EQ(model.GetPathAndFile("data/objects/level.txt", directory, file), 1);
    EXPECT_STREQ(directory, "data\\objects");
    EXPECT_STREQ(file, "level.txt");
    ASSERT_EQ(model.GetPathAndFile("level.txt", directory, file), 1);
    // With no separator in the path, the directory is not empty but repeats the file name. Callers
    // must not take it for a real directory.
    EXPECT_STREQ(directory, "level.txt");
    EXPECT_STREQ(file, "level.txt");

    char before[4096];
    // The relative path below needs the scratch directory as the current one, so the old directory
    // is remembered and restored at the end.
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    const std::string text = ModelWith("", 0, "Materials: 0\n");
    scratch.Write("model.txt", text);
    // A directory with a file's name: it exists, but loading it must fail just as for an absent
    // file.
    ASSERT_EQ(mkdir(scratch.File("folder.txt").c_str(), 0755), 0);
    // The path has 5 + 260 + 4 = 269 characters, more than a MAX_PATH buffer of 260 holds, so it
    // is refused before anything is opened.
    const std::string longPath = "/tmp/" + std::string(260, 'p') + ".txt";
    struct {
        std::string path;
        int result;
        const char* log;
    } cases[] = {
        {scratch.path + "/model.txt", 1, ""},
        {scratch.path + "\\model.txt", 1, ""},
        {"model.txt", 1, ""}, // from the current directory, set below
        {scratch.path + "/", 0, "MDL - LoadModel failed to open file\n"},
        {scratch.path + "/absent.txt", 0, "MDL - LoadModel failed to open file\n"},
        {scratch.path + "/folder.txt", 0, "MDL - LoadModel failed to open file\n"},
        {scratch.path + "/MODEL.TXT", 1, ""}, // the case-insensitive look-up
        {longPath, 0,
         "MDL - GetPathAndFile passed a bad parameter.\n"
         "MDL - GetPathAndFile function failed when trying to load model\n"},
    };
    ASSERT_EQ(chdir(scratch.path.c_str()), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Model fresh;
        LogCapture log(scratch);
        EXPECT_EQ(fresh.Load(&device, c.path.c_str(), 1.0f), c.result);
        logfile.CloseLog();
        EXPECT_EQ(log.Text(), c.log);
        // Checked after failed loads as well as good ones, since an early return could otherwise
        // leave the process in the model's directory.
        char after[4096];
        ASSERT_NE(getcwd(after, sizeof after), nullptr);
        EXPECT_EQ(std::string(after), scratch.path);
    }
    ASSERT_EQ(chdir(before), 0);

    LogCapture log(scratch);
    // The two entry points reject null separately. Load stops at splitting the path and logs two
    // lines; LoadModel, called directly, logs one of its own.
    EXPECT_EQ(model.Load(&device, nullptr, 1.0f), 0);
    EXPECT_EQ(model.LoadModel(&device, nullptr, 1.0f), 0);
    logfile.CloseLog();
    EXPECT_EQ(log.Text(), "MDL - GetPathAndFile passed a bad parameter.\n"
                          "MDL - GetPathAndFile function failed when trying to load model\n"
                          "MDL - NULL file name passed to LoadModel \n");
}

TEST_F(ModelLoad, TextureNamesResolveAgainstTheModelsDirectory) {
    // Stands in for real texture loading and keeps the names it is asked for, so none of these
    // files has to exist.
    RecordingTextureLoader textures(device);
    // Covers the forms a texture line can take: indented, with text after the closing quote, with
    // a blank inside the name, absolute, and empty. The missing file comes last, so that
    // everything before it is still loaded.
    const std::string text =
        ModelWith("", 0,
                  "Materials: 3\n" +
                      MaterialText("a", "  \"tex\\Colour Map.bmp\" trailing\n\"alpha.bmp\"\n") +
                      MaterialText("b", "\"/abs/x.png\"\n\"\"\n") +
                      MaterialText("c", "\"\"\n\"missing.png\"\n"));
    LogCapture log(scratch);
    // Parses the text straight from memory with the directory passed in, leaving out the file and
    // path steps of Load. The result is 0 because the last texture cannot be loaded, and that
    // failure writes no log line.
    EXPECT_EQ(
        ReadModelText(model, text.data(), text.size(), &device, "models\\level", 1.0f, textures),
        0);
    logfile.CloseLog();
    EXPECT_EQ(log.Text(), "");
    // Six texture lines lead to four requests, in file order with the first line of a material
    // before its second. Empty names ask for nothing, and the absolute path is passed on without
    // the model's directory.
    const std::vector<std::string> expected = {"models\\level\\tex\\Colour Map.bmp",
                                               "models\\level\\alpha.bmp", "/abs/x.png",
                                               "models\\level\\missing.png"};
    EXPECT_EQ(textures.requested, expected);
    // Textures loaded before the failure stay with their materials.
    EXPECT_NE(model.materials[0].texture, nullptr);
    EXPECT_NE(model.materials[0].alphaTexture, nullptr);
    EXPECT_EQ(model.materials[2].alphaTexture, nullptr);

    char path[MAX_PATH];
    // 250 characters, a separator and the 11 of "texture.png" make 262, too long for MAX_PATH, so
    // composing fails instead of cutting the name short.
    EXPECT_EQ(ComposeModelPath(std::string(250, 'd').c_str(), "texture.png", path), 0);
    // An empty directory adds no separator; the name comes out unchanged.
    EXPECT_EQ(ComposeModelPath("", "texture.png", path), 1);
    EXPECT_STREQ(path, "texture.png");
}

// A 2x2 24-bit BMP.
std::string SmallBmp() {
    // The headers take 14 + 40 = 54 bytes, which is also the offset of the pixels. A row of two
    // pixels is 6 bytes padded to 8, so two rows add 16 and the file is 70 bytes long. A change to
    // the size has to update all these fields.
    const unsigned char bmp[] = {'B',  'M',  70,  0, 0, 0, 0,   0, 0, 0,   54,   0,    0, 0,
                                 40,   0,    0,   0, 2, 0, 0,   0, 2, 0,   0,    0,    1, 0,
                                 24,   0,    0,   0, 0, 0, 16,  0, 0, 0,   0x13, 0x0b, 0, 0,
                                 0x13, 0x0b, 0,   0, 0, 0, 0,   0, 0, 0,   0,    0,    0, 0,
                                 255,  0,    255, 0, 0, 0, 255, 0, 0, 255, 255,  255,  0, 0};
    // The length is passed explicitly, because the data is full of zero bytes and would otherwise
    // end at the first of them.
    return std::string(reinterpret_cast<const char*>(bmp), sizeof bmp);
}

TEST_F(ModelLoad, NamedTexturesLoadBesideTheModelWhateverTheirCase) {
    // Neither texture name below matches this directory and file as spelled, so on a
    // case-sensitive file system only a look-up that ignores case, for the directory as well as
    // the file, can find them.
    ASSERT_EQ(mkdir(scratch.File("Tex").c_str(), 0755), 0);
    scratch.Write("Tex/Colour.BMP", SmallBmp());
    int result = 0;
    // The two names differ in case and in their separator, yet both lead to the same file.
    Load(ModelWith("", 0,
                   "Materials: 1\n" +
                       MaterialText("m", "\"tex\\colour.bmp\"\n\"TEX/COLOUR.bmp\"\n")),
         &result);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(model.materialCount, 1);
    EXPECT_NE(model.materials[0].texture, nullptr);
    EXPECT_NE(model.materials[0].alphaTexture, nullptr);
    // The two textures have to be given back here too, even though they came from one file.
    model.Release();
    EXPECT_EQ(device.LeakedObjects(), 0);
}

} // namespace
} // namespace model_test
