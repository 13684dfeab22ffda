// The in-memory scanner against the standard library's fscanf and fgets: single steps on random
// text, and whole loads of every sample model and of many mutated copies, must agree on every
// result, value, consumed character and log line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "model/milkshape_text.h"
#include "model_test_support.h"
#include "stdio_milkshape_source.h"

namespace model_test {
namespace {

// The outputs of one step, filled with a pattern first so untouched outputs compare too.
struct StepOutputs {
    // Eight ints hold the widest integer step, Face, and eighteen floats the widest float step,
    // MaterialLine; steps with fewer values use the front of each array.
    int ints[8];
    float floats[18];
    char name[kModelNameSize];
    int result = 0;
    long offset = 0;

    StepOutputs() {
        std::memset(ints, 0x5a, sizeof ints);
        std::memset(floats, 0x5a, sizeof floats);
        std::memset(name, 0x5a, sizeof name);
    }
    // The whole arrays go in by address and byte size, not only the elements a step should fill,
    // so a stray write shows too.
    std::string Text() const {
        return "result " + std::to_string(result) + " offset " + std::to_string(offset) + " ints " +
               Bits(ints, sizeof ints) + " floats " + Bits(floats, sizeof floats) + " name " +
               Bits(name, sizeof name);
    }
};

// Numbered from 0 without gaps, so that the random test can loop up to kStepCount and cast each
// int to a Step. A new step goes before kStepCount and needs its own case in RunStep.
enum Step {
    kHeader,
    kFrames,
    kMeshes,
    kMeshLine,
    kCount,
    kVertex,
    kNormal,
    kFace,
    kMaterials,
    kMaterialLine,
    kLine,
    kStepCount
};

// Makes the one call that the step selects, with its outputs at the front of the arrays: Vertex,
// for example, puts the flags in ints[0], its five floats in floats[0] to floats[4] and the bone
// in ints[1].
void RunStep(MilkShapeSource& source, Step step, StepOutputs& out) {
    int* i = out.ints;
    float* f = out.floats;
    switch (step) {
    case kHeader:
        out.result = source.Header();
        break;
    case kFrames:
        out.result = source.Frames(&i[0], &i[1]);
        break;
    case kMeshes:
        out.result = source.Meshes(&i[0]);
        break;
    case kMeshLine:
        out.result = source.MeshLine(out.name, &i[0], &i[1]);
        break;
    case kCount:
        out.result = source.Count(&i[0]);
        break;
    case kVertex:
        out.result = source.Vertex(&i[0], f, &i[1]);
        break;
    case kNormal:
        out.result = source.Normal(f);
        break;
    case kFace:
        out.result = source.Face(i);
        break;
    case kMaterials:
        out.result = source.Materials(&i[0]);
        break;
    case kMaterialLine:
        out.result = source.MaterialLine(out.name, f);
        break;
    case kLine:
        out.result = source.Line(out.name);
        break;
    // Not a step: nothing is read and the result stays 0.
    case kStepCount:
        break;
    }
    // Taken after the call, so two sources that return equal values but stop at different
    // characters still differ.
    out.offset = source.Offset();
}

// Both sources through the same steps in turn; the first disagreement is returned.
std::string CompareSteps(const std::string& text, const std::vector<Step>& steps) {
    // The stream reads the string's own bytes, so the text must outlive it; mode "r" does not
    // write to them, hence the const_cast. The size is passed explicitly because the text can hold
    // NUL bytes.
    FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    if (!file)
        return "fmemopen failed";
    StdioMilkShapeSource oracle(file);
    MilkShapeText scanner(text.data(), text.size());
    std::string difference;
    for (Step step : steps) {
        // Fresh outputs for each step, while both sources keep their positions: a later step
        // starts wherever the earlier one stopped.
        StepOutputs expected, actual;
        RunStep(oracle, step, expected);
        RunStep(scanner, step, actual);
        if (expected.Text() != actual.Text()) {
            // The number is the position in Step, so step 6 is kNormal. The loop ends here because
            // sources that have parted can make the later steps differ for no reason of their own.
            difference = "step " + std::to_string(step) + "\n expected " + expected.Text() +
                         "\n actual   " + actual.Text();
            break;
        }
    }
    // Reached after a difference as well, since the loop breaks instead of returning; the oracle
    // only borrows the stream.
    std::fclose(file);
    return difference;
}

std::string Printable(const std::string& text) {
    std::string shown;
    // Unsigned, so that a byte such as 0xE9 becomes \xe9 and not a sign-extended value too long
    // for the buffer. The backslash is escaped as well, so a shown \x0a can only mean a newline
    // byte.
    for (unsigned char c : text) {
        char escaped[8];
        if (c >= 32 && c < 127 && c != '\\')
            shown += char(c);
        else {
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            shown += escaped;
        }
    }
    return shown;
}

// Pieces that exercise every rule of the number, name and literal matching.
const char* const kPieces[] = {
    " ",
    "  ",
    "\n",
    "\r\n",
    "\t",
    "\v",
    "\f",
    "-",
    "+",
    "0",
    "1",
    "7",
    "9",
    "00",
    "12",
    ".",
    "e",
    "E",
    "e-",
    "E+",
    "x",
    "X",
    "0x",
    "0X",
    "p",
    "P",
    "a",
    "A",
    "b",
    "f",
    "F",
    "n",
    "N",
    "i",
    "I",
    "t",
    "y",
    "\"",
    "\"\"",
    "inf",
    "INF",
    "nan",
    "NaN",
    "infinity",
    "infin",
    "in",
    "1e5",
    "1e",
    "3.25",
    "-0.5",
    "1.5e-3",
    "0x1.8p3",
    "0x1p",
    "4294967296",
    "99999999999999999999",
    "-2147483649",
    "16777217",
    "0.1234567890123456789",
    "1e400",
    "1e-50",
    "Frames:",
    "Frame:",
    "Meshes:",
    "Materials:",
    "//",
    "MilkShape",
    "3D",
    "ASCII",
    "// MilkShape 3D ASCII",
    "\\",
    "", // stands for a NUL byte, which a C string cannot hold
    "Z",
};

TEST(ScannerDifferential, SingleStepsOnRandomTextAgreeWithTheStreamFunctions) {
    // A fixed seed builds the same texts on each run, so a failure can be repeated.
    std::mt19937 random(20240611);
    const int pieceCount = int(sizeof kPieces / sizeof kPieces[0]);
    for (int step = 0; step < kStepCount; ++step) {
        for (int trial = 0; trial < 3000; ++trial) {
            std::string text;
            const int pieces = 1 + int(random() % 14);
            for (int p = 0; p < pieces; ++p) {
                const char* piece = kPieces[random() % pieceCount];
                text += piece[0] ? std::string(piece) : std::string(1, '\0');
            }
            // Each step twice, so that what the first one left is read by the second.
            const std::string difference = CompareSteps(text, {Step(step), Step(step)});
            ASSERT_EQ(difference, "") << "text \"" << Printable(text) << "\"";
        }
    }
}

TEST(ScannerDifferential, NumberFormsAgreeWithTheStreamFunctions) {
    // Plain decimals of every length and rounding, around float halfway points and beyond the
    // fast conversion's limits.
    std::mt19937 random(7);
    // Values at the edges of the types: 16777217 and 9007199254740993 are 2^24 + 1 and 2^53 + 1,
    // the first whole numbers that float and double cannot hold. 0x1.ffffffp127 lies halfway
    // between the largest float and 2^128. The integers near 2147483647 and 9223372036854775807
    // sit on either side of the signed 32-bit and 64-bit limits.
    std::vector<std::string> numbers = {
        "0",
        "-0",
        "+0",
        "-0.000000",
        "0.1",
        "0.2",
        "0.3",
        "16777216",
        "16777217",
        "16777218",
        "33554433",
        "9007199254740993",
        "9007199254740992.5",
        "1.00000005960464477539",
        "1.0000000596046448",
        "3.4028235e38",
        "3.4028236e38",
        "340282356779733661637539395458142568448",
        "1.17549435e-38",
        "1.4e-45",
        "0.000000000000000000000000000000000000000000001",
        "123456789012345678901234567890",
        ".5",
        "5.",
        "-.5",
        "0.",
        "00000000000000000000001.5",
        "1.5000000000000000000000000000",
        "0x1.fffffep127",
        "0x1.ffffffp127",
        "0X1P-149",
        "0x.8",
        "0x.p1",
        "0x1.p",
        "1e+",
        "1E-",
        "1e+5x",
        "nan(12)",
        "-infinity",
        "INFINITE",
        "2147483647",
        "2147483648",
        "-2147483648",
        "-2147483649",
        "9223372036854775807",
        "9223372036854775808",
        "-9223372036854775808",
        "-9223372036854775809",
        "+-1",
        "-+1",
    };
    for (int i = 0; i < 20000; ++i) {
        char text[64];
        const int whole = int(random() % 100000);
        const unsigned fraction = unsigned(random());
        const int digits = 1 + int(random() % 9);
        // The digit count is a minimum width padded with zeros, not a cut: whole 12, width 5 and
        // fraction 42 give 12.00042, while a nine-digit fraction is printed in full whatever the
        // width.
        std::snprintf(text, sizeof text, "%s%d.%0*u", random() % 2 ? "-" : "", whole, digits,
                      fraction % 1000000000u);
        numbers.push_back(text);
        // Floats printed with full precision sit on or next to halfway points.
        float f;
        // Any bit pattern is taken, so subnormals, infinities and NaNs are printed and read back
        // too.
        const uint32_t bits = uint32_t(random());
        std::memcpy(&f, &bits, sizeof f);
        std::snprintf(text, sizeof text, "%.9g", double(f));
        numbers.push_back(text);
        // The scaling keeps fixed notation short: the largest float, about 3.4e38, becomes about
        // 3.4e8 and prints nine whole digits. Values that scale to less than half a millionth
        // print as a signed or unsigned zero.
        std::snprintf(text, sizeof text, "%.6f", double(f) * 1e-30);
        numbers.push_back(text);
    }
    // Digit runs of every length around the word-at-a-time reading (8, 16, 18, 19, 20 digits),
    // leading zeros, signs, and what ends a run: the end of the text, letters that stop or
    // extend a number, and exponents, which must take the general path.
    const char* const kSigns[] = {"", "-", "+"};
    // Joined directly to the digits, so "12" with "e5" becomes the float 12e5, while an integer
    // step reads 12 and leaves "e5".
    const char* const kEnds[] = {"", " ", "\n", "e", "e5", "E-2", "x", "x1", ".", "a", "\"", "/"};
    for (int length = 1; length <= 24; ++length) {
        for (int form = 0; form < 6; ++form) {
            // Form 0 is a plain run, and form 1 makes the first half zeros: length 19 gives nine
            // zeros and ten random digits.
            std::string digits;
            for (int d = 0; d < length; ++d)
                digits += char('0' + (form == 1 && d < length / 2 ? 0 : random() % 10));
            std::string number = digits;
            // The other forms place a decimal point. Form 2 splits the run at half its length, so
            // 12345 becomes 12.345, and a single digit 7 becomes .7 because its first half is
            // empty.
            if (form == 2)
                number =
                    digits.substr(0, size_t(length) / 2) + "." + digits.substr(size_t(length) / 2);
            else if (form == 3)
                number = "0." + digits;
            else if (form == 4)
                number = digits + ".";
            else if (form == 5)
                number = "." + digits;
            for (const char* sign : kSigns)
                for (const char* ending : kEnds)
                    numbers.push_back(sign + number + ending);
        }
    }
    // Decimal forms of float halfway points, exactly and a digit either side, and long mantissas
    // that round the other way only in their last digits.
    for (int i = 0; i < 2000; ++i) {
        // The remainder keeps the pattern positive and below infinity, with room for the next
        // float above it. Clearing the lowest bit gives the lower neighbour an even mantissa, so a
        // tie rounds down to it.
        const uint32_t bits = (uint32_t(random()) % 0x7F000000u) & ~1u;
        float low, high;
        const uint32_t next = bits + 1;
        std::memcpy(&low, &bits, sizeof low);
        std::memcpy(&high, &next, sizeof high);
        // Exact in double, as the middle of two neighbouring floats needs just one more bit than
        // they do. For 1.0 and 1.00000011920928955078125 it is 1.000000059604644775390625, which
        // must read as 1.0, while any decimal above it must read as the upper one.
        const double halfway = (double(low) + double(high)) / 2;
        char text[64];
        for (int precision : {9, 12, 16, 17, 18, 19, 20}) {
            std::snprintf(text, sizeof text, "%.*g", precision, halfway);
            // Exponent forms are left out here. %g uses one when the exponent reaches the
            // precision, so 123456789012 is skipped at 9 digits and kept at 12.
            if (!std::strchr(text, 'e'))
                numbers.push_back(text);
        }
        // Near 1e38 this needs 65 characters, so snprintf cuts the last two. They are zeros of the
        // fraction, since floats that large are whole numbers, and the value stays the same.
        std::snprintf(text, sizeof text, "%.25f", halfway);
        numbers.push_back(text);
    }
    // Each form is read at the end of the text, before a blank and among other fields, as a float
    // and as an integer. What a conversion leaves matters in the longer lines: with 12.5, Face
    // reads 12, fails on .5 and returns 1, while Vertex takes 12.5 as its first float and goes on
    // to return 7.
    for (const std::string& number : numbers) {
        ASSERT_EQ(CompareSteps(number, {kNormal}), "") << number;
        ASSERT_EQ(CompareSteps(number, {kCount}), "") << number;
        ASSERT_EQ(CompareSteps(number + " ", {kNormal}), "") << number;
        ASSERT_EQ(CompareSteps(number + " 1 2 3 4 5 6 7 8", {kFace}), "") << number;
        ASSERT_EQ(CompareSteps("1 " + number + " 2 3 4 5 6", {kVertex}), "") << number;
    }
}

TEST(ScannerDifferential, LongNamesAndLinesAgreeWithTheStreamFunctions) {
    // The lengths surround the 255 characters that the oracle's name field accepts. At 256 the
    // conversion stops after 255, the next character is not the closing quote, and MeshLine
    // returns 1 with the flags and material index untouched.
    for (int length : {1, 2, 254, 255, 256, 257, 300, 600}) {
        const std::string name(size_t(length), 'n');
        const std::string mesh = "\"" + name + "\" 0 1\n";
        EXPECT_EQ(CompareSteps(mesh, {kMeshLine}), "") << length;
        const std::string line = name + "\n\"second\"\n";
        // fgets hands out a line longer than its buffer in pieces, so the second and third calls
        // check where the rest of it begins. After short lines the third call meets the end of the
        // text and must leave the buffer alone.
        EXPECT_EQ(CompareSteps(line, {kLine, kLine, kLine}), "") << length;
        // Without the last newline, a final line that ends at the end of the text must still count
        // as read.
        EXPECT_EQ(CompareSteps(line.substr(0, line.size() - 1), {kLine, kLine, kLine}), "")
            << length;
    }
}

// A whole load through one source; the log, the result and the model as text.
std::string LoadThrough(MilkShapeSource& source, const ScratchDirectory& scratch) {
    // Declared outside the inner block so that it outlives the model and can be asked for leaks
    // afterwards.
    CallRecordingDevice device;
    RecordingTextureLoader textures(device);
    std::string text;
    {
        LogCapture log(scratch);
        Model model;
        const int result = ReadModel(model, source, &device, "models\\dir", 2.0f, textures);
        // The model is described before Release, and the result is recorded whether or not the
        // load succeeded.
        text = "result " + std::to_string(result) + "\n" + Describe(model);
        for (const std::string& path : textures.requested)
            text += "requested " + path + "\n";
        model.Release();
        logfile.CloseLog();
        text += "log " + log.Text();
    }
    // Counted once the model is released and the block has ended. Being part of the text, an
    // object left behind by just one of the two loads is a difference.
    text += "leaked " + std::to_string(device.LeakedObjects()) + "\n";
    return text;
}

// The first difference between the two loads of `text`, or "".
std::string CompareLoads(const std::string& text, const ScratchDirectory& scratch,
                         std::string* oracleResult = nullptr) {
    FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    if (!file)
        return "fmemopen failed";
    // The loads run one after the other, each with its own device, model and log capture, so the
    // second starts from the first character and not from where the oracle stopped.
    StdioMilkShapeSource oracle(file);
    const std::string expected = LoadThrough(oracle, scratch);
    std::fclose(file);
    MilkShapeText scanner(text.data(), text.size());
    const std::string actual = LoadThrough(scanner, scratch);
    if (oracleResult)
        *oracleResult = expected;
    return expected == actual ? "" : "expected:\n" + expected + "\nactual:\n" + actual;
}

std::vector<std::string> SampleModels() {
    std::vector<std::string> texts;
    const std::string folder = SharedTestData("ms3d-ascii");
    for (const char* name :
         {"ghnoteskins-FretHero-star glow.txt", "ghnoteskins-RockStar-notebase.txt",
          "hurg-Bright-_down tap note model.txt", "peters-PETERS_CEL-_mine model.txt",
          "peters-PeterFunkin-_mine model.txt", "pora-cyber-border-cybermesh.txt",
          "pora-dividebyzero-half-arrow.txt", "pora-enchantment-original-3d-_mine model.txt",
          "stepmania-kb7-orbital-note.txt", "stepmania-midi-note-3d-_Down Tap Note.txt",
          "stepmania-midi-note-3d-_down tap note meshes.txt",
          "zpawn-CybularZ-_down tap note model.txt"}) {
        const std::string text = ReadFileText(folder + "/" + name);
        // A file that is missing or empty is left out, which also keeps empty texts away from
        // Mutations.
        if (!text.empty())
            texts.push_back(text);
    }
    return texts;
}

// Variants of a model: cut short, a character or a number changed, quotes dropped, line ends
// and blanks changed, a name made too long.
std::vector<std::string> Mutations(const std::string& text, std::mt19937& random) {
    // Needs a text that is not empty, as positions are drawn modulo its size. A text longer than
    // 40 characters gives 182 variants: 60 even cuts, 40 cuts near the end, 80 random edits and 2
    // with changed blanks or line ends.
    std::vector<std::string> out;
    const size_t size = text.size();
    for (size_t i = 0; i < 60; ++i)
        out.push_back(text.substr(0, size * i / 60));
    // The even cuts begin with the empty text and skip far: 6000 characters are cut every 100.
    // These cover each length from 5960 to 5999, where the last fields of the model end.
    for (size_t cut = size > 40 ? size - 40 : 0; cut < size; ++cut)
        out.push_back(text.substr(0, cut));

    static const char* const kNumbers[] = {"inf",
                                           "-nan",
                                           "NAN",
                                           "infinity",
                                           "infinit",
                                           "0x1.8p3",
                                           "0x",
                                           "1e5",
                                           "1e",
                                           "1e+",
                                           "-1e-3",
                                           "99999999999",
                                           "-2147483649",
                                           "4294967296",
                                           "4294967297",
                                           ".5",
                                           "-.",
                                           "+-1",
                                           "00x1",
                                           "1e400",
                                           "1e-50",
                                           "3.4028235e38",
                                           "0.1234567890123456789012345",
                                           "123456789.123456789",
                                           "-1",
                                           "-0",
                                           "+7",
                                           "1.5.5",
                                           "Z",
                                           "2147483647"};
    // Draws up to 200 random positions and returns the first whose character is accepted. When
    // none is, it returns 0, which may hold any character, so the quote cases below check again
    // before they edit.
    auto positionOf = [&](auto accept) {
        for (int tries = 0; tries < 200; ++tries) {
            const size_t at = random() % size;
            if (accept(text[at]))
                return at;
        }
        return size_t(0);
    };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (int i = 0; i < 80; ++i) {
        std::string changed = text;
        const size_t at = positionOf(isDigit);
        switch (i % 6) {
        case 0:
            changed[at] = char('a' + random() % 26);
            break;
        case 1:
            // The digit may be inside a number, so 12 can become 1-2 as well as -12.
            changed.insert(at, random() % 2 ? "-" : "+");
            break;
        case 2: {
            // A whole number replaced.
            size_t begin = at, end = at;
            // Widens from the chosen digit to the blanks or line ends around it, so 0.500000 is
            // replaced as a whole. The bounds come from the original text and fit the copy because
            // it has not been edited yet.
            while (begin > 0 && text[begin - 1] != ' ' && text[begin - 1] != '\n')
                --begin;
            while (end < size && text[end] != ' ' && text[end] != '\n' && text[end] != '\r')
                ++end;
            changed.replace(begin, end - begin,
                            kNumbers[random() % (sizeof kNumbers / sizeof *kNumbers)]);
            break;
        }
        case 3: {
            const size_t quote = positionOf([](char c) { return c == '"'; });
            if (text[quote] == '"')
                changed.erase(quote, 1);
            break;
        }
        case 4:
            // Both break a number in two, but differently: 12 with the blanks inside reads as 1
            // and 2, while a NUL is no white space and stops the next conversion.
            changed.insert(at, random() % 2 ? std::string(1, '\0') : std::string("\t\v\f"));
            break;
        case 5: {
            const size_t quote = positionOf([](char c) { return c == '"'; });
            // 250 to 269 extra characters fall on both sides of the 255-character name limit.
            // After an opening quote they lengthen the name; after a closing one they stand where
            // a number is expected.
            if (text[quote] == '"')
                changed.insert(quote + 1, std::string(250 + random() % 20, 'L'));
            break;
        }
        }
        out.push_back(changed);
    }
    std::string crlf;
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    out.push_back(crlf);
    std::string tabs = text;
    for (char& c : tabs)
        if (c == ' ')
            c = '\t';
    out.push_back(tabs);
    return out;
}

TEST(ScannerDifferential, EverySampleModelAndItsMutationsLoadAlikeFromBothSources) {
    const std::vector<std::string> samples = SampleModels();
    // Skipped rather than passed, since without samples nothing would be compared.
    if (samples.empty())
        GTEST_SKIP() << "no sample models in " << SharedTestData("ms3d-ascii");
    ScratchDirectory scratch;
    // One generator serves all samples in turn, so leaving a sample out changes the random edits
    // made to those after it.
    std::mt19937 random(99);
    for (size_t s = 0; s < samples.size(); ++s) {
        // The unchanged model goes first, so that a failure on a variant comes from its mutation.
        ASSERT_EQ(CompareLoads(samples[s], scratch), "") << "sample " << s;
        for (const std::string& variant : Mutations(samples[s], random)) {
            const std::string difference = CompareLoads(variant, scratch);
            ASSERT_EQ(difference, "")
                << "sample " << s << " variant \"" << Printable(variant.substr(0, 400)) << "\"";
        }
    }
}

} // namespace
} // namespace model_test
