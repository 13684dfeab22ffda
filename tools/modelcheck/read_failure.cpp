/*
 * Turns the trace of a stopped reading into a place in the file, what was expected there, what was
 * found and sometimes a hint. DescribeFailure makes a Describer for one call, and Describe chooses
 * the wording by the step reached. For counts and faces the loader's scanner is run again from
 * where the step began: if the values convert, the loader refused one of them and AtValue points
 * at that word; otherwise AtEnd points at where scanning stopped. The text must be the one the
 * trace's offsets refer to, and the helpers fill the shared `failure`, so later assignments
 * replace earlier ones.
 */
#include "read_failure.h"

#include <platform_file.h>
#include <platform_path.h>

#include <algorithm>
#include <cstring>

#include "model/model_reader.h"
#include "model/milkshape_text.h"

namespace modelcheck {

namespace {

constexpr size_t kShown = 60; // characters of the found text shown at most

// The range from tab to carriage return also holds line feed, vertical tab and form feed, so a
// line end counts as a blank. The test does not depend on the locale.
bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Crosses line ends, and gives text.size() when nothing but blanks is left.
size_t SkipBlanks(const std::string& text, size_t at) {
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    return at;
}

// The offset of the `n`th run of non-blanks from `at` (0 for the first).
size_t Token(const std::string& text, size_t at, int n) {
    // In "Meshes: -3" from 0, word 1 is found by passing the seven characters of "Meshes:" and the
    // blank after them, giving offset 8. With too few words the result is text.size().
    at = SkipBlanks(text, at);
    for (; n > 0 && at < text.size(); --n) {
        while (at < text.size() && !IsBlank(text[at]))
            ++at;
        at = SkipBlanks(text, at);
    }
    return at;
}

// Takes an index from 0 and shows it from 1: index 0 with count 3 gives "1 of 3".
std::string Ordinal(int index, long count) {
    return std::to_string(index + 1) + " of " + std::to_string(count);
}

// Escapes nothing, unlike Quote, so it suits names the scanner has already read and not raw text.
std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// What one mesh of the file declares, read again with the loader's scanner from where the mesh
// began: its name, and its vertex and normal counts when the reading got that far.
struct MeshHead {
    std::string name;
    // -1 means the reading did not get that far, as distinct from a declared count of 0.
    int vertices = -1, normals = -1, faces = -1;
};

// The counts stand between the lists, so the vertices must be scanned to reach the normal count,
// and the normals to reach the face count. At the first item that does not convert it returns what
// it has, leaving the later counts at -1.
MeshHead ReadMeshHead(const std::string& text, long offset) {
    MeshHead head;
    if (offset < 0 || size_t(offset) > text.size())
        return head;
    MilkShapeText source(text.data() + offset, text.size() - size_t(offset));
    char name[kModelNameSize];
    int flags = 0, material = 0, count = 0;
    if (source.MeshLine(name, &flags, &material) != 3)
        return head;
    head.name = name;
    // The count bounds the loop below, so it is held to the range from 0 to kMaxListLength before
    // use.
    if (source.Count(&count) != 1 || count < 0 || count > kMaxListLength)
        return head;
    head.vertices = count;
    // Seven values are the flags, five floats and the bone index; a shorter line ends the scan.
    for (int i = 0; i < count; ++i) {
        float values[5];
        int bone = 0;
        if (source.Vertex(&flags, values, &bone) != 7)
            return head;
    }
    if (source.Count(&count) != 1 || count < 0 || count > kMaxListLength)
        return head;
    head.normals = count;
    for (int i = 0; i < count; ++i) {
        float values[3];
        if (source.Normal(values) != 3)
            return head;
    }
    // Taken without a range check because it bounds no loop; it only appears in messages.
    if (source.Count(&count) == 1)
        head.faces = count;
    return head;
}

// Succeeds as soon as the name converts, so a material whose numbers are wrong can still be named.
std::string MaterialName(const std::string& text, long offset) {
    if (offset < 0 || size_t(offset) > text.size())
        return "";
    MilkShapeText source(text.data() + offset, text.size() - size_t(offset));
    char name[kModelNameSize];
    float values[18];
    return source.MaterialLine(name, values) >= 1 ? name : "";
}

// Keeps references to the trace, text and model, so it must not outlive them. It serves one
// description, as `failure` is not reset.
class Describer {
  public:
    Describer(const ModelReadTrace& trace, const std::string& text, const Model& model)
        : trace(trace), text(text), model(model) {}

    ReadFailure Describe(const std::string& path);

  private:
    // The failure at `at`, with the text found from `from` (on the same line) to the line's end.
    void At(size_t at, size_t from) {
        // Line and column belong to `at`, the point of failure, while the text shown may start
        // earlier to give the reader its context.
        LineAndColumn(text, long(at), &failure.line, &failure.column);
        if (at >= text.size()) {
            failure.found = "the end of the file";
            return;
        }
        size_t lineStart = at;
        while (lineStart > 0 && text[lineStart - 1] != '\n')
            --lineStart;
        if (from < lineStart || from > at)
            from = lineStart;
        size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        // A rest of line of 75 characters shows its first 60 and " ...". A carriage return before
        // the line feed stays in and Quote shows it as \r.
        std::string shown = text.substr(from, std::min(end - from, kShown));
        failure.found = Quote(shown) + (end - from > kShown ? " ..." : "");
    }
    // The step may begin at the line end left by the one before; Token with 0 skips such blanks,
    // so the text shown starts at the step's first word.
    void AtEnd() { At(size_t(trace.endOffset), Token(text, size_t(trace.stepOffset), 0)); }
    // The step converted all its values, so the loader refused one of them: the `n`th word.
    void AtValue(int n) {
        // Needs a word at that place, which holds when the step converted its values. At records
        // the position and the rest of the line; `found` is then narrowed to the one word, so word
        // 2 of "0 1 9 2" shows "9".
        const size_t at = Token(text, size_t(trace.stepOffset), n);
        At(at, at);
        size_t end = at;
        while (end < text.size() && !IsBlank(text[end]))
            ++end;
        failure.found = Quote(text.substr(at, end - at));
    }
    // How many values the step converts when run again where it began.
    MilkShapeText Again() const {
        // Each call gives a fresh scanner at the start of the step, so trying the step again
        // changes nothing in the trace.
        return MilkShapeText(text.data() + trace.stepOffset,
                             text.size() - size_t(trace.stepOffset));
    }
    void Count(const std::string& what, int limit, int valueWord);
    void NameLine(const char* what);
    void TextureLine(bool alpha);
    void Face(const MeshHead& head);

    const ModelReadTrace& trace;
    const std::string& text;
    const Model& model;
    ReadFailure failure;
};

// `valueWord` is 1 where a keyword precedes the number and 0 where it stands alone. "Meshes: -2"
// converts, so the fault is the range and "-2" is shown; "Meshes: x" does not, so the place is
// where the scan stopped.
void Describer::Count(const std::string& what, int limit, int valueWord) {
    failure.expected = what + ", from 0 to " + std::to_string(limit);
    MilkShapeText again = Again();
    int value = 0;
    int converted = 0;
    // The mesh and material counts have scanners of their own that take the keyword; the counts
    // inside a mesh share the plain one.
    switch (trace.step) {
    case kStepMeshCount:
        converted = again.Meshes(&value);
        break;
    case kStepMaterialCount:
        converted = again.Materials(&value);
        break;
    default:
        converted = again.Count(&value);
    }
    if (converted == 1)
        AtValue(valueWord);
    else
        AtEnd();
}

// A mesh or material line: a name of more than 255 characters fails where the 256th stands.
void Describer::NameLine(const char* what) {
    failure.expected = what;
    AtEnd();
    const size_t quote = SkipBlanks(text, size_t(trace.stepOffset));
    if (quote < text.size() && text[quote] == '"') {
        const size_t close = text.find('"', quote + 1);
        // For "ab" in quotes at offset 0 the closing quote is at 3, and 3 - 0 - 1 gives 2. Without
        // a closing quote the length runs to the end of the text.
        const size_t length = (close == std::string::npos ? text.size() : close) - quote - 1;
        if (length == 0)
            failure.hint = "a name may not be empty";
        else if (length >= size_t(kModelNameSize))
            failure.hint = "a name holds at most " + std::to_string(kModelNameSize - 1) +
                           " characters; this one has " + std::to_string(length);
    }
}

void Describer::TextureLine(bool alpha) {
    // The material's line was read before its texture lines, so the name can be scanned again from
    // the start of the block.
    const std::string material = MaterialName(text, trace.blockOffset);
    failure.expected = std::string("the ") + (alpha ? "alpha" : "colour") +
                       " map's line of material " + Quoted(material) + " (" +
                       Ordinal(trace.block, model.materialCount) +
                       "): \"<file name>\", or \"\" for none" +
                       (alpha ? ", the empty one at the very start of the line" : "");
    // Returns before the hints, which would make no sense when there is no line. It also
    // guarantees that the start given to compare below lies inside the text.
    if (size_t(trace.stepOffset) >= text.size()) {
        At(text.size(), text.size());
        return;
    }
    const size_t start = size_t(trace.stepOffset);
    // Points at the start of the line, since the line as a whole was not accepted. Two blanks and
    // then two double quotes match after SkipBlanks but not at the start itself, which selects the
    // hint about the empty alpha map.
    At(start, start);
    if (alpha && text.compare(SkipBlanks(text, start), 2, "\"\"") == 0 &&
        text.compare(start, 2, "\"\"") != 0)
        failure.hint = "an empty alpha map, \"\", must stand at the very start of its line";
    else
        failure.hint = "the name stands between the line's first two double quotes";
}

void Describer::Face(const MeshHead& head) {
    failure.expected = "face " + Ordinal(trace.item, head.faces) + " of mesh " + Quoted(head.name) +
                       ": <flags> <3 vertex indices> <3 normal indices> <smoothing group>";
    MilkShapeText again = Again();
    int values[8];
    // Fewer than eight values means the line itself is malformed, and the general wording set
    // above stands.
    if (again.Face(values) != 8) {
        AtEnd();
        return;
    }
    // Values 1 to 3 are vertex indices and 4 to 6 normal indices. The flags are word 0, so k is
    // also the word number for AtValue. With 4 vertices, "0 0 1 4 0 0 0 1" stops at k = 3, as 4 is
    // not below 4, and the range named is 0 to 3.
    for (int k = 1; k < 7; ++k) {
        const bool vertex = k < 4;
        const int limit = vertex ? head.vertices : head.normals;
        if (values[k] < 0 || values[k] >= limit) {
            AtValue(k);
            failure.expected =
                "face " + Ordinal(trace.item, head.faces) + " of mesh " + Quoted(head.name) + ": " +
                (vertex ? "vertex" : "normal") + " indices from 0 to " + std::to_string(limit - 1) +
                " (the mesh has " + std::to_string(limit) + (vertex ? " vertices)" : " normals)");
            // With no vertices or normals the range would read "from 0 to -1", so the message is
            // replaced.
            if (limit == 0)
                failure.expected = "face " + Ordinal(trace.item, head.faces) + " of mesh " +
                                   Quoted(head.name) + ": the mesh has no " +
                                   (vertex ? "vertices" : "normals") + " for it to name";
            failure.hint = "the loader does not log this failure";
            return;
        }
    }
    // Reached when all eight values convert and the six indices are in range, so the text does not
    // explain the stop.
    AtEnd();
    failure.hint = "the face list could not be held in memory";
}

ReadFailure Describer::Describe(const std::string& path) {
    failure.step = trace.step;
    // Depends on the mesh steps being consecutive in ModelReadStep. Outside them trace.blockOffset
    // may be the start of a material, which must not be scanned as a mesh.
    const bool meshStep = trace.step >= kStepMeshLine && trace.step <= kStepVertexBuffer;
    const MeshHead head = meshStep ? ReadMeshHead(text, trace.blockOffset) : MeshHead();
    const std::string mesh =
        meshStep ? "mesh " + Quoted(head.name) + " (" + Ordinal(trace.block, model.meshCount) + ")"
                 : "";
    switch (trace.step) {
    case kStepOpen: {
        failure.expected = "a model file the program can open";
        platform::FileBytes bytes;
        // The file is read again to learn why it did not open, as the text alone cannot say. A
        // path of MAX_PATH characters or more is not tried: it is given kOk, and that case reports
        // the length. Line and column stay 0 here.
        const platform::FileStatus status =
            path.size() >= MAX_PATH
                ? platform::FileStatus::kOk
                : platform::ReadWholeFile(platform::ResolvePath(path.c_str()).c_str(),
                                          kMaxModelFileBytes, &bytes);
        switch (status) {
        case platform::FileStatus::kOk:
            failure.found = "a path of " + std::to_string(path.size()) + " characters (at most " +
                            std::to_string(MAX_PATH - 1) + ")";
            break;
        case platform::FileStatus::kOpenFailed:
            failure.found = "no such file, or no permission to read it";
            break;
        case platform::FileStatus::kNotRegular:
            failure.found = "not a regular file (a directory, FIFO, socket or device)";
            break;
        case platform::FileStatus::kTooLarge:
            // Shifting by 20 divides by 1048576, turning bytes into MiB.
            failure.found = "a file larger than the " + std::to_string(kMaxModelFileBytes >> 20) +
                            " MiB the program reads";
            break;
        case platform::FileStatus::kReadFailed:
        case platform::FileStatus::kOutOfMemory:
            failure.found = "a file that could not be read";
            break;
        }
        break;
    }
    case kStepHeader:
        failure.expected = "the header \"// MilkShape 3D ASCII\" at the start of the file";
        AtEnd();
        // Comes after AtEnd so that this wording replaces the general one.
        if (text.empty())
            failure.found = "an empty file";
        else if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
            failure.hint = "the file begins with a byte-order mark; save it without one";
        else if (text.compare(Token(text, 0, 0), 7, "Meshes:") == 0 ||
                 text.compare(Token(text, 0, 0), 10, "Materials:") == 0 ||
                 text.compare(Token(text, 0, 0), 7, "Frames:") == 0)
            failure.hint = "the file has no header line: a part of a model split into files";
        break;
    case kStepFrames:
        failure.expected = "\"Frames: <number>\" and \"Frame: <number>\" after the header";
        AtEnd();
        // Applies when the slashes stand exactly where the step began; blanks are not skipped.
        if (text.compare(size_t(trace.stepOffset), 2, "//") == 0)
            failure.hint = "the reader takes no comment line after the header; remove it";
        break;
    case kStepMeshCount:
        Count("\"Meshes: <count>\"", kMaxMeshes, 1);
        break;
    case kStepMeshLine:
        // The temporary string lasts until the call returns, and NameLine copies it into
        // `expected`, so passing its c_str is enough.
        NameLine(("mesh " + Ordinal(trace.block, model.meshCount) +
                  ": a line \"<name>\" <flags> <material index>")
                     .c_str());
        break;
    case kStepVertexCount:
        Count("the vertex count of " + mesh, kMaxListLength, 0);
        break;
    case kStepVertex:
        failure.expected = "vertex " + Ordinal(trace.item, head.vertices) + " of " + mesh +
                           ": <flags> <x> <y> <z> <u> <v> <bone index>";
        AtEnd();
        break;
    case kStepNormalCount:
        Count("the normal count of " + mesh, kMaxListLength, 0);
        break;
    case kStepNormal:
        failure.expected =
            "normal " + Ordinal(trace.item, head.normals) + " of " + mesh + ": <x> <y> <z>";
        AtEnd();
        break;
    case kStepFaceCount:
        Count("the face count of " + mesh, kMaxListLength, 0);
        break;
    case kStepFace:
        Face(head);
        break;
    case kStepVertexBuffer: {
        // The face count tells an empty mesh, which would ask for a buffer of 0 bytes, from a
        // refusal for another reason.
        const int faces = model.meshes ? model.meshes[trace.block].triangleCount : 0;
        failure.expected = "a vertex buffer for the " + std::to_string(faces) + " faces of " + mesh;
        failure.found = faces == 0 ? "none: the device makes no vertex buffer of 0 bytes"
                                   : "none: the device refused it";
        // No text in the file is at fault, so only the position where the step began is set and
        // `found` keeps the wording above.
        LineAndColumn(text, trace.stepOffset, &failure.line, &failure.column);
        if (faces == 0)
            failure.hint = "a mesh without faces cannot be loaded; remove it";
        break;
    }
    case kStepMaterialCount:
        Count("\"Materials: <count>\" after the last mesh", kMaxMaterials, 1);
        // Compares with the exact wording At uses, so the two must be changed together. Text from
        // the file cannot match it, because Quote puts it in double quotes.
        if (failure.found == "the end of the file" ||
            text.compare(size_t(trace.endOffset), 6, "Bones:") == 0)
            failure.hint = "the meshes are not followed by a materials section; add one, or "
                           "\"Materials: 0\"";
        break;
    case kStepMaterialLine:
        // Four colours of four numbers make 16, and shininess and transparency bring them to 18.
        NameLine(("material " + Ordinal(trace.block, model.materialCount) +
                  ": \"<name>\", then 18 numbers: ambient, diffuse, specular and emissive red "
                  "green blue alpha, shininess, transparency")
                     .c_str());
        break;
    case kStepColourMapLine:
        TextureLine(false);
        break;
    case kStepAlphaMapLine:
        TextureLine(true);
        break;
    // Nothing but the step is filled in: what became of a texture is told by its TextureCheck.
    case kStepColourMapLoad:
    case kStepAlphaMapLoad:
    case kStepDone:
        break;
    }
    return failure;
}

} // namespace

void LineAndColumn(const std::string& text, long offset, int* line, int* column) {
    *line = 1;
    *column = 1;
    // A negative offset counts as 0 and one past the end as the end, so the result is a valid
    // place for either.
    const size_t end = std::min(text.size(), size_t(std::max(0L, offset)));
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++*line;
            *column = 1;
        } else {
            ++*column;
        }
    }
}

ReadFailure DescribeFailure(const ModelReadTrace& trace, const std::string& text,
                            const std::string& path, const Model& model) {
    return Describer(trace, text, model).Describe(path);
}

} // namespace modelcheck
