// Long vertex, normal and face lists are read in parallel parts: the scanner's lists at once
// against the same steps one by one (values, characters consumed, where the last item began),
// and whole loads of long models, well formed and broken in ways that defeat the parts, against
// the standard library's stream functions (result, model, log lines and the reading's trace).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/milkshape_text.h"
#include "model/parallel_parts.h"
#include "model_test_support.h"
#include "stdio_milkshape_source.h"

namespace model_test {
namespace {

constexpr int kItems = 20000; // above the length from which lists are read in parts

std::string Number(int i, int salt) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f",
                  ((i * 7919 + salt * 104729) % 200001 - 100000) / 997.0);
    return text;
}

std::string VertexLines(int count) {
    std::string s;
    for (int i = 0; i < count; ++i)
        s += "0 " + Number(i, 1) + " " + Number(i, 2) + " " + Number(i, 3) + " " + Number(i, 4) +
             " " + Number(i, 5) + " -1\n";
    return s;
}
std::string NormalLines(int count) {
    std::string s;
    for (int i = 0; i < count; ++i)
        s += Number(i, 6) + " " + Number(i, 7) + " " + Number(i, 8) + "\n";
    return s;
}
std::string FaceLines(int count, int vertices) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        const std::string a = std::to_string(i % vertices),
                          b = std::to_string((i * 31 + 1) % vertices),
                          c = std::to_string((i * 17 + 2) % vertices);
        s += "0 " + a + " " + b + " " + c + " " + a + " " + c + " " + b + " 1\n";
    }
    return s;
}

std::string LongModel() {
    std::string s = "// MilkShape 3D ASCII\n\nFrames: 30\nFrame: 1\n\nMeshes: 2\n";
    for (int m = 0; m < 2; ++m) {
        s += "\"mesh" + std::to_string(m) + "\" 0 0\n";
        s += std::to_string(kItems) + "\n" + VertexLines(kItems);
        s += std::to_string(kItems) + "\n" + NormalLines(kItems);
        s += std::to_string(kItems) + "\n" + FaceLines(kItems, kItems);
    }
    s += "\nMaterials: 1\n\"material\"\n0.2 0.2 0.2 1.0\n0.8 0.8 0.8 1.0\n0.0 0.0 0.0 1.0\n"
         "0.0 0.0 0.0 1.0\n0.0\n1.0\n\"\"\n\"\"\n\nBones: 0\n";
    return s;
}

// The text with `from` replaced by `to` at its `nth` place (0 the first).
std::string Replaced(std::string text, const std::string& from, const std::string& to,
                     int nth = 0) {
    size_t at = 0;
    for (int i = 0; i <= nth; ++i) {
        at = text.find(from, i ? at + 1 : 0);
        if (at == std::string::npos)
            return text;
    }
    return text.replace(at, from.size(), to);
}

TEST(ModelLists, ListsAtOnceReadAsTheStepsOneByOne) {
    const struct {
        const char* name;
        std::string text;
        int kind;   // 0 vertices, 1 normals, 2 faces
        int atOnce; // 1 read in parts, 0 one item at a time, -1 either
    } cases[] = {
        {"vertices", VertexLines(kItems) + "5\n", 0, 1},
        {"normals", NormalLines(kItems) + "5\n", 1, 1},
        {"faces", FaceLines(kItems, kItems) + "5\n", 2, 1},
        {"line ends of two characters", Replaced(NormalLines(kItems), "\n", "\r\n", 9000), 1, 1},
        {"leading blanks", "   \t" + Replaced(VertexLines(kItems), "\n", "\n   ", 12000), 0, 1},
        // Lines that are not one item each: a part that meets them ends elsewhere than the next
        // one begins, and the list is read again one item at a time; in the last part (with few
        // processors, few parts), nothing follows it, and the part reads as one by one would.
        {"a normal over two lines", Replaced(NormalLines(kItems), " ", "\n", 3 * 12345), 1, -1},
        {"two normals on a line", Replaced(NormalLines(kItems), "\n", " ", 15000), 1, -1},
        {"a blank line", Replaced(VertexLines(kItems), "\n", "\n\n", 10000), 0, -1},
        // Each of these defeats the parts, which must then leave the text as it was.
        {"a bad number", Replaced(VertexLines(kItems), " ", " x", 7 * 17000), 0, 0},
        {"a face out of range",
         Replaced(FaceLines(kItems, kItems), " 1\n",
                  " 1\n0 1 2 3 1 2 " + std::to_string(kItems) + " 1\n", 19000),
         2, 0},
        {"too few lines", NormalLines(kItems - 1), 1, 0},
        {"short list", NormalLines(100), 1, 0},
    };
    for (const auto& c : cases) {
        const int count = c.name == std::string("short list") ? 100 : kItems;
        std::vector<float> floats(5 * count + 5), expectedFloats(floats.size());
        std::vector<int> ints(6 * count + 6), expectedInts(ints.size());
        MilkShapeText atOnce(c.text.data(), c.text.size()), oneByOne(c.text.data(), c.text.size());
        MilkShapeText::ForgetPartsPace(); // parts however the last ones fared on this machine
        long lastItem = -1, expectedLast = -1;
        bool read = false;
        switch (c.kind) {
        case 0:
            read = atOnce.Vertices(count, floats.data(), &lastItem);
            break;
        case 1:
            read = atOnce.Normals(count, floats.data(), &lastItem);
            break;
        default:
            read = atOnce.Faces(count, kItems, kItems, ints.data(), &lastItem);
        }
        // On one processor there are no parts: every list is read one item at a time.
        if (ModelParts() < 2) {
            EXPECT_FALSE(read) << c.name;
        } else if (c.atOnce >= 0) {
            EXPECT_EQ(read, c.atOnce == 1) << c.name;
        }
        if (!read) {
            EXPECT_EQ(atOnce.Offset(), 0) << c.name << ": nothing consumed";
            continue;
        }
        for (int i = 0; i < count; ++i) {
            expectedLast = oneByOne.Offset();
            int flags = 0, bone = 0, values[8];
            if (c.kind == 0) {
                ASSERT_EQ(oneByOne.Vertex(&flags, &expectedFloats[5 * i], &bone), 7) << c.name;
            } else if (c.kind == 1) {
                ASSERT_EQ(oneByOne.Normal(&expectedFloats[3 * i]), 3) << c.name;
            } else {
                ASSERT_EQ(oneByOne.Face(values), 8) << c.name;
                for (int k = 0; k < 3; ++k) {
                    expectedInts[6 * i + k] = values[1 + k];
                    expectedInts[6 * i + 3 + k] = values[4 + k];
                }
            }
        }
        EXPECT_EQ(std::memcmp(floats.data(), expectedFloats.data(), floats.size() * sizeof(float)),
                  0)
            << c.name;
        EXPECT_EQ(ints, expectedInts) << c.name;
        EXPECT_EQ(atOnce.Offset(), oneByOne.Offset()) << c.name;
        EXPECT_EQ(lastItem, expectedLast) << c.name;
    }
}

// A whole load through one source: the result, the model, the log and the trace, as text.
std::string LoadThrough(MilkShapeSource& source, const ScratchDirectory& scratch) {
    CallRecordingDevice device;
    RecordingTextureLoader textures(device);
    std::string text;
    {
        LogCapture log(scratch);
        Model model;
        ModelReadTrace trace = {kStepOpen, -1, -1, 0, 0, 0, 0, 0};
        const int result = ReadModel(model, source, &device, "models\\dir", 2.0f, textures, &trace);
        text = "result " + std::to_string(result) + "\n" + Describe(model);
        text += "trace " + std::to_string(trace.step) + " " + std::to_string(trace.block) + " " +
                std::to_string(trace.item) + " " + std::to_string(trace.blockOffset) + " " +
                std::to_string(trace.stepOffset) + " " + std::to_string(trace.vertices) + " " +
                std::to_string(trace.normals) + "\n";
        model.Release();
        logfile.CloseLog();
        text += "log " + log.Text();
    }
    return text;
}

TEST(ModelLists, LongModelsLoadAsTheStreamFunctionsReadThem) {
    const std::string model = LongModel();
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"well formed", model},
        {"a vertex over two lines", Replaced(model, " -1\n", "\n-1\n", 15000)},
        {"a blank line among the normals", Replaced(model, "\n", "\n\n", kItems + 12000)},
        {"a bad number in the second mesh's vertices",
         Replaced(model, " -1\n", " -x\n", kItems + 900)},
        {"a face out of range", Replaced(model, "0 1 32 19", "0 1 32 " + std::to_string(kItems))},
        {"cut among the faces", model.substr(0, model.find("\"mesh1\"") - 30000)},
        {"more vertices declared than written",
         Replaced(model, "\n" + std::to_string(kItems) + "\n0 ",
                  "\n" + std::to_string(kItems + 1) + "\n0 ")},
        {"two vertices on a line", Replaced(model, " -1\n", " -1 ", 5000)},
    };
    ScratchDirectory scratch;
    for (const auto& c : cases) {
        const bool wellFormed = std::string(c.name) == "well formed";
        if (!wellFormed) {
            ASSERT_NE(c.text, model) << c.name << ": the change was not made";
        }
        FILE* file = fmemopen(const_cast<char*>(c.text.data()), c.text.size(), "r");
        ASSERT_TRUE(file);
        StdioMilkShapeSource oracle(file);
        const std::string expected = LoadThrough(oracle, scratch);
        std::fclose(file);
        MilkShapeText scanner(c.text.data(), c.text.size());
        MilkShapeText::ForgetPartsPace();
        EXPECT_EQ(LoadThrough(scanner, scratch), expected) << c.name;
        if (wellFormed) {
            EXPECT_NE(expected.find("result 1"), std::string::npos) << expected.substr(0, 400);
        }
    }
}

} // namespace
} // namespace model_test
