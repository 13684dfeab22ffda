// quorvane-convert on files from elsewhere, each written here: it reads nothing outside the
// model's folder (by "..", an absolute name, "%2e%2e", a link or a material library), says so
// by name and goes on or fails where the geometry needs the file; and every way the import
// library has of crashing, hanging or growing ends within the limits in one line, exit code 1
// and nothing written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "check_test_support.h"
#include "common/sanitizer.h"
#include "convert_support.h"

namespace converttest {
namespace {

// Under the address sanitizer the converter's child runs without an address-space limit (the
// sanitizer's shadow memory needs more), so no row can meet that limit there.
#if defined(QUORVANE_ADDRESS_SANITIZER)
constexpr bool kAddressLimitBinds = false;
#else
constexpr bool kAddressLimitBinds = true;
#endif

size_t Count(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

using checktest::Scratch;

// One triangle: three positions and three 16-bit indices, base64.
const char kTriangle[] =
    "data:application/"
    "octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAIAAAA=";

std::string Gltf(const std::string& imageUri, const std::string& bufferUri = kTriangle,
                 const std::string& nodes = "[{\"mesh\":0}]") {
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":)" + nodes +
           R"(,"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1,"material":0}]}],
"materials":[{"name":"m","pbrMetallicRoughness":{"baseColorTexture":{"index":0}}}],
"textures":[{"source":0}],"images":[{"uri":")" +
           imageUri + R"("}],"buffers":[{"byteLength":44,"uri":")" + bufferUri + R"("}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},
{"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}]})";
}

std::string Obj(const std::string& library) {
    return "mtllib " + library + "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n" +
           "usemtl m\nf 1/1 2/2 3/3\n";
}

// A model folder with a texture of its own, and beside it a folder with a secret the model
// must never reach: a distinctive first line, and an image.
class Hostile : public testing::Test {
  protected:
    void SetUp() override {
        secretImage = scratch.Write("outside/secret.bmp", checktest::TinyBmp());
        secretText = scratch.Write("outside/secret.txt", "SECRET-FIRST-LINE\nnewmtl m\n");
        scratch.Write("outside/buffer.bin", std::string(44, '\0'));
        scratch.Write("model/own.bmp", checktest::TinyBmp());
        out = scratch.path + "/written/out.txt";
        scratch.Write("written/.keep", "");
    }
    ToolRun Convert(const std::string& name, const std::string& text,
                    const std::string& options = "") {
        const std::string in = scratch.Write("model/" + name, text);
        return RunTool("quorvane-convert", options + " " + Q(in) + " " + Q(out));
    }

    Scratch scratch;
    std::string secretImage, secretText, out;
};

TEST_F(Hostile, NothingOutsideTheModelsFolderIsRead) {
    ASSERT_EQ(0, symlink("../outside/secret.bmp", (scratch.path + "/model/link.bmp").c_str()));
    const struct {
        const char* what;
        std::string name, text;
        int exitCode;
        std::string says;
    } cases[] = {
        {"an image up the tree", "up.gltf", Gltf("../outside/secret.bmp"), 0,
         "image ../outside/secret.bmp lies outside the model's folder: left out"},
        {"an absolute image", "absolute.gltf", Gltf(secretImage), 0,
         "image " + secretImage + " lies outside the model's folder: left out"},
        {"a percent-encoded image", "encoded.gltf", Gltf("%2e%2e/outside/secret.bmp"), 0,
         "image %2e%2e/outside/secret.bmp lies outside the model's folder: left out"},
        {"a link to an image outside", "linked.gltf", Gltf("link.bmp"), 0,
         "image link.bmp lies outside the model's folder: left out"},
        {"a buffer up the tree", "buffer.gltf", Gltf("own.bmp", "../outside/buffer.bin"), 1,
         "file ../outside/buffer.bin lies outside the model's folder: refused, and the model "
         "needs it"},
        {"a material library up the tree", "up.obj", Obj("../outside/secret.txt"), 0,
         "file ../outside/secret.txt lies outside the model's folder: left out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = Convert(c.name, c.text);
        EXPECT_EQ(c.exitCode, run.exitCode) << run.out;
        EXPECT_NE(std::string::npos, run.out.find(c.says)) << run.out;
        EXPECT_EQ(std::string::npos, run.out.find("SECRET")) << run.out;
        // Without the image: no texture written beside the model (a material library's
        // colours are written as textures of their own).
        if (c.name.find(".gltf") != std::string::npos) {
            EXPECT_EQ(std::string::npos, run.out.find("wrote " + scratch.path + "/written/out_"))
                << run.out;
        }
    }
}

TEST_F(Hostile, AllowOutsideReadsWhatThePersonMeant) {
    const ToolRun run = Convert("up.gltf", Gltf("../outside/secret.bmp"), "--allow-outside");
    EXPECT_EQ(0, run.exitCode) << run.out;
    EXPECT_EQ(std::string::npos, run.out.find("lies outside")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("wrote " + scratch.path + "/written/out_"))
        << run.out;
}

TEST_F(Hostile, TheModelsOwnFilesAndFallbacksStillWork) {
    const struct {
        const char* what;
        std::string name, text;
        const char* says;
    } cases[] = {
        {"its own image", "own.gltf", Gltf("own.bmp"), nullptr},
        {"a name written on Windows", "windows.gltf", Gltf("C:\\\\Users\\\\me\\\\own.bmp"),
         nullptr},
        {"a missing material library", "missing.obj", Obj("nothere.mtl"),
         "material library nothere.mtl is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = Convert(c.name, c.text);
        EXPECT_EQ(0, run.exitCode) << run.out;
        EXPECT_EQ(std::string::npos, run.out.find("lies outside")) << run.out;
        if (c.says) {
            EXPECT_NE(std::string::npos, run.out.find(c.says)) << run.out;
        } else {
            EXPECT_NE(std::string::npos, run.out.find("wrote " + scratch.path + "/written/out_"))
                << run.out;
        }
    }
}

// Each of these once crashed, hung or grew inside the import library. Now: exit code 1, one
// line, nothing written, within the limits given (small, so that the test is quick).
TEST_F(Hostile, WhatTheImporterCannotSurviveEndsInOneLine) {
    std::string deepNodes = "[";
    for (int i = 0; i < 20000; ++i)
        deepNodes += "{\"children\":[" + std::to_string(i + 1) + "]},";
    deepNodes += "{\"mesh\":0}]";
    std::string twice = "[";
    for (int i = 0; i < 40; ++i)
        twice += "{\"mesh\":0,\"children\":[" + std::to_string(i + 1) + "," +
                 std::to_string(i + 1) + "]},";
    twice += "{\"mesh\":0}]";
    // The same tree with its key written in escapes, as JSON allows and the library reads.
    std::string escapedDeep = "[";
    for (int i = 0; i < 20000; ++i)
        escapedDeep += "{\"childre\\u006e\":[" + std::to_string(i + 1) + "]},";
    escapedDeep += "{\"mesh\":0}]";
    std::string shared =
        "[{\"children\":[1,2]},{\"children\":[3]},{\"children\":[3]},{\"mesh\":0}]";
    // A glTF 1.0 binary goes to the library unchecked: its JSON, nested 200,000 deep, overflows
    // the library's stack.
    std::string json = "{\"asset\":{\"version\":\"1.0\"},\"x\":" + std::string(200000, '[') +
                       std::string(200000, ']') + "}";
    json.resize((json.size() + 3) / 4 * 4, ' ');
    auto le32 = [](uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    const std::string glb1 = "glTF" + le32(1) + le32(uint32_t(20 + json.size())) +
                             le32(uint32_t(json.size())) + le32(0) + json;
    const struct {
        const char* what;
        std::string name, text;
        const char* says;
    } cases[] = {
        {"nodes nested 20,000 deep", "deep.gltf", Gltf("own.bmp", kTriangle, deepNodes),
         "the node tree is deeper than 256 levels"},
        {"nodes nested 20,000 deep under an escaped key", "escaped.gltf",
         Gltf("own.bmp", kTriangle, escapedDeep), "the node tree is deeper than 256 levels"},
        {"JSON nested 200,000 deep", "nested.gltf",
         "{\"asset\":" + std::string(200000, '[') + std::string(200000, ']') + "}",
         "its JSON is nested deeper than 64 levels"},
        {"each node listing the next twice", "twice.gltf", Gltf("own.bmp", kTriangle, twice),
         "node 0 lists node 1 twice"},
        {"a node with two parents", "shared.gltf", Gltf("own.bmp", kTriangle, shared),
         "node 3 has two parents"},
        {"a cycle", "cycle.gltf",
         Gltf("own.bmp", kTriangle, "[{\"mesh\":0},{\"children\":[2]},{\"children\":[1]}]"),
         "is its own ancestor"},
        {"a glTF 1.0 binary nested 200,000 deep", "deep.glb", glb1,
         "the importer crashed (SIGSEGV) reading"},
        {"a PLY of a billion vertices", "huge.ply",
         "ply\nformat binary_little_endian 1.0\nelement vertex 1000000000\nproperty float x\n"
         "property float y\nproperty float z\nend_header\n",
         "the importer ran out of its 512 MiB of memory reading"},
        {"a PLY header cut before end_header", "cut.ply",
         "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n",
         "the importer used up its 2 s of CPU time reading"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!kAddressLimitBinds && std::string(c.says).find("MiB of memory") != std::string::npos)
            continue; // the sanitizer's own allocator refuses the block first
        const ToolRun run = Convert(c.name, c.text, "--time-limit 2 --memory-limit 512");
        EXPECT_EQ(1, run.exitCode) << run.out;
        if (kAddressLimitBinds) {
            EXPECT_NE(std::string::npos, run.out.find(c.says)) << run.out;
            EXPECT_EQ(1, std::count(run.out.begin(), run.out.end(), '\n')) << run.out;
        } else {
            // The sanitizer catches the child's crash first: it reports it on the child's
            // standard error and aborts, so the tool's one line names SIGABRT.
            const std::string says = c.says;
            const std::string stem = says.substr(0, says.find("(SIG"));
            EXPECT_NE(std::string::npos, run.out.find(stem)) << run.out;
            EXPECT_EQ(1, Count(run.out, "quorvane-convert:")) << run.out;
        }
        EXPECT_EQ("", ReadText(out));
    }
}

// The structure check keeps only the nodes of what it reads: under an address space of 400 MB,
// 20 MB of JSON numbers (ten million values) go on to the importer, where the check once took
// 900 MB keeping every value and the converter stopped on running out of memory.
TEST_F(Hostile, TheStructureCheckOfALargeFileStaysSmall) {
    if (!kAddressLimitBinds)
        GTEST_SKIP() << "the sanitizer's shadow memory needs more address space";
    std::string list = "[";
    for (int i = 0; i < 1000000; ++i)
        list += "0,";
    list.back() = ']';
    std::string text = "{\"asset\":{\"version\":\"2.0\"},\"extras\":[" + list;
    for (int i = 1; i < 10; ++i)
        text += "," + list;
    text += "]}";
    const std::string in = scratch.Write("model/large.gltf", text);
    const ToolRun limited =
        RunTool("quorvane-convert", "--time-limit 5 --memory-limit 128 " + Q(in) + " " + Q(out),
                "ulimit -v 400000; ");
    EXPECT_EQ(1, limited.exitCode) << limited.out;
    EXPECT_EQ(1, Count(limited.out, "quorvane-convert:")) << limited.out;
    EXPECT_EQ(std::string::npos, limited.out.find("bad_alloc")) << limited.out;
    EXPECT_EQ("", ReadText(out));
}

// What the child hands back is bounded by the memory limit too: a 6 MB binary PLY that
// imports to about 12 MB of model, under a limit of 8 MiB, ends in the memory limit's line. A
// child under an address-space limit runs out of it first; under the address sanitizer, whose
// child has no such limit, it is the parent that stops reading, and once said so as a crash.
TEST_F(Hostile, TheResultOfAnImportIsBoundedByTheMemoryLimit) {
    const uint32_t count = 250000;
    std::string ply =
        "ply\nformat binary_little_endian 1.0\nelement vertex " + std::to_string(count) +
        "\nproperty float x\nproperty float y\nproperty float z\nelement face " +
        std::to_string(count) + "\nproperty list uchar int vertex_indices\nend_header\n";
    auto append = [&ply](const void* bytes, size_t size) {
        ply.append(static_cast<const char*>(bytes), size);
    };
    for (uint32_t i = 0; i < count; ++i) {
        const float at[3] = {float(i % 500), float(i / 500), float(i % 7)};
        append(at, sizeof at);
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t three = 3;
        const int32_t corners[3] = {int32_t(i), int32_t((i + 1) % count),
                                    int32_t((i + 500) % count)};
        append(&three, 1);
        append(corners, sizeof corners);
    }
    const ToolRun run = Convert("large.ply", ply, "--time-limit 20 --memory-limit 8");
    EXPECT_EQ(1, run.exitCode) << run.out;
    EXPECT_NE(std::string::npos,
              run.out.find("the importer ran out of its 8 MiB of memory reading"))
        << run.out;
    EXPECT_EQ(1, Count(run.out, "quorvane-convert:")) << run.out;
    EXPECT_EQ("", ReadText(out));
}

// A bounded mutation run of the whole converter: byte-flipped copies of a small file of each
// format, from a fixed seed so that a failure repeats. Every run ends on its own (the child's
// limits and the watchdog bound it) with exit code 0 or 1; a signal, in the converter or
// reaching it, is a failure, as is a result that does not load (the converter checks that).
TEST_F(Hostile, MutantsOfEachFormatEndWithACodeNeverASignal) {
    const std::string ply = "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n"
                            "property float y\nproperty float z\nelement face 1\n"
                            "property list uchar int vertex_indices\nend_header\n"
                            "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";
    const struct {
        std::string name, text;
    } seeds[] = {{"m.gltf", Gltf("own.bmp")}, {"m.obj", Obj("none.mtl")}, {"m.ply", ply}};
    uint32_t random = 2027;
    auto next = [&random] { return random = random * 1664525u + 1013904223u; };
    int runs = 0, converted = 0;
    for (const auto& seed : seeds) {
        for (int mutant = 0; mutant < 60; ++mutant) {
            std::string text = seed.text;
            for (uint32_t flips = 1 + next() % 6; flips > 0; --flips)
                text[next() % text.size()] = char(next() >> 24);
            const ToolRun run =
                Convert(seed.name, text, "--quiet --time-limit 1 --memory-limit 512");
            ++runs;
            converted += run.exitCode == 0;
            EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1)
                << seed.name << " mutant " << mutant << ": exit " << run.exitCode << "\n"
                << run.out;
        }
    }
    std::printf("%d mutants, %d converted\n", runs, converted);
}

// Written into a slot's folder without --fit, a model too large for the slot's view loads and
// would show nothing: said, even with --quiet, with the --fit to use.
TEST_F(Hostile, ASlotsFolderSaysWhenTheModelDoesNotFit) {
    const std::string big = "v 0 0 0\nv 200 0 0\nv 0 200 0\nf 1 2 3\n";
    const std::string in = scratch.Write("model/big.obj", big);
    scratch.Write("run/data/objects/qvn/.keep", "");
    scratch.Write("run/data/objects/level/.keep", "");
    const struct {
        std::string options, folder;
        const char* says; // null: nothing said of the fit
    } cases[] = {
        {"", "qvn", "is in the title model's folder, and the model does not fit its view"},
        {"--quiet", "qvn", "convert it with --fit title"},
        {"--quiet", "level", nullptr}, // a level of 200 units fits the level
        {"--fit title", "qvn", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options + " into " + c.folder);
        const std::string target = scratch.path + "/run/data/objects/" + c.folder + "/m.txt";
        const ToolRun run = RunTool("quorvane-convert", c.options + " " + Q(in) + " " + Q(target));
        EXPECT_EQ(0, run.exitCode) << run.out;
        if (c.says) {
            EXPECT_NE(std::string::npos, run.out.find(c.says)) << run.out;
        } else {
            EXPECT_EQ(std::string::npos, run.out.find("does not fit")) << run.out;
        }
    }
}

TEST_F(Hostile, TheLimitsAreWholeNumbers) {
    for (const char* bad : {"--memory-limit 0", "--memory-limit -1", "--time-limit abc",
                            "--time-limit 1e3", "--memory-limit 12MB"}) {
        const ToolRun run = Convert("own.gltf", Gltf("own.bmp"), bad);
        EXPECT_EQ(1, run.exitCode) << bad << ": " << run.out;
        EXPECT_NE(std::string::npos, run.out.find("takes a whole number")) << run.out;
    }
}

} // namespace
} // namespace converttest
