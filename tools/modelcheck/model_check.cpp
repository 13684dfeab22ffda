#include "model_check.h"

#include <d3d8.h>
#include <platform_file.h>
#include <platform_path.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "base/log.h"
#include "d3d8_null/null_direct3d.h"
#include "model/model.h"
#include "model/model_reader.h"
#include "model/milkshape_text.h"
#include "program_limits.h"
#include "read_failure.h"

namespace modelcheck {

namespace {

bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The file's text as the loader reads it, or "" when it cannot be read.
std::string ReadAll(const std::string& path) {
    platform::FileBytes bytes;
    if (platform::ReadWholeFile(platform::ResolvePath(path.c_str()).c_str(), kMaxModelFileBytes,
                                &bytes) != platform::FileStatus::kOk)
        return "";
    return std::string(bytes.data(), bytes.size());
}

// The program's log sent to a string for the life of the object.
class LogToString {
  public:
    LogToString() : saved(logfile.std::ostream::rdbuf(&buffer)) { logfile.clear(); }
    ~LogToString() {
        logfile.std::ostream::rdbuf(saved);
        logfile.clear();
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(buffer.str());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

  private:
    std::stringbuf buffer;
    std::streambuf* saved;
};

// The first part of a host path that does not exist ("tex" of "dir/tex/a.png") and the
// directory it is missing from, or "".
std::string MissingPart(const std::string& path, std::string* in) {
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start && !Exists(path.substr(0, end))) {
            *in = path.substr(0, start > 0 ? start - 1 : 0);
            if (start == 1)
                *in = "/";
            return path.substr(start, end - start);
        }
        start = end + 1;
    }
    return "";
}

std::string ImageKind(const std::string& file) {
    FILE* in = std::fopen(file.c_str(), "rb");
    unsigned char head[8] = {};
    const size_t got = in ? std::fread(head, 1, sizeof head, in) : 0;
    if (in)
        std::fclose(in);
    if (got >= 8 && std::memcmp(head, "\x89PNG", 4) == 0)
        return "PNG";
    if (got >= 2 && head[0] == 'B' && head[1] == 'M')
        return "BMP";
    if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return "JPEG";
    return "TGA";
}

// Whether `file` resolves (through links and "..") outside the data folder the model lies in
// (the nearest folder named "data" above the model's folder, as in the program's working
// directory): a texture that reaches elsewhere. False for a model in no data folder.
bool OutsideData(const std::string& file, const std::string& modelDirectory) {
    std::string host = platform::HostPath(modelDirectory.c_str());
    char* folder = realpath(host.empty() ? "." : host.c_str(), nullptr);
    char* real = realpath(file.c_str(), nullptr);
    std::string root = folder ? std::string(folder) + "/" : "";
    const size_t data = root.rfind("/data/");
    root = data == std::string::npos ? "" : root.substr(0, data + 6);
    const bool outside =
        !root.empty() && real && std::string(real).compare(0, root.size(), root) != 0;
    std::free(folder);
    std::free(real);
    return outside;
}

// The program's texture loading, watched: what each material names and what came of it.
class TextureProbe : public ModelTextureLoader {
  public:
    TextureProbe(const ModelReadTrace& trace, const std::string& text, const std::string& directory)
        : trace(trace), text(text), directory(directory) {}

    HRESULT LoadTexture(IDirect3DDevice8* device, const char* path,
                        IDirect3DTexture8** texture) override {
        const HRESULT result = DefaultModelTextureLoader().LoadTexture(device, path, texture);
        TextureCheck check;
        check.material = trace.block;
        check.materialName = MaterialName();
        check.alphaMap = trace.step == kStepAlphaMapLoad;
        check.path = path;
        check.name = NameIn(check.path);
        check.lookedFor = platform::HostPath(path);
        const std::string resolved = platform::ResolvePath(path);
        if (Exists(check.lookedFor)) {
            check.found = Found::Yes;
            check.file = check.lookedFor;
        } else if (resolved != check.lookedFor && Exists(resolved)) {
            check.found = Found::OnlyByCase;
            check.file = resolved;
        } else {
            check.missingPart = MissingPart(check.lookedFor, &check.missingIn);
        }
        if (check.found != Found::Missing)
            check.outsideData = OutsideData(check.file, directory);
        check.loaded = SUCCEEDED(result) && *texture;
        D3DSURFACE_DESC top;
        if (check.loaded && SUCCEEDED((*texture)->GetLevelDesc(0, &top))) {
            check.image = ImageKind(check.file) + " " + std::to_string(top.Width) + " x " +
                          std::to_string(top.Height) +
                          (top.Format == D3DFMT_A8R8G8B8 ? ", with alpha" : ", opaque");
        } else if (check.found != Found::Missing) {
            check.image =
                result == D3DERR_INVALIDCALL ? "an image of a size the program refuses"
                : result == D3DERR_OUTOFVIDEOMEMORY
                    ? "an image that takes more texture memory than the program's device has (an "
                      "eighth of this machine's memory, or less as QUORVANE_TEXTURE_MEMORY_MB "
                      "says)"
                    : "not an image the program reads (BMP, PNG, JPEG or TGA)";
        }
        checks.push_back(check);
        return result;
    }

    std::vector<TextureCheck> checks;

  private:
    // The name as written: the path without the directory ComposeModelPath put before it.
    std::string NameIn(const std::string& path) const {
        if (directory.empty() || path.compare(0, directory.size(), directory) != 0)
            return path;
        const bool separated = directory.back() == '\\' || directory.back() == '/';
        return path.substr(std::min(path.size(), directory.size() + (separated ? 0 : 1)));
    }

    std::string MaterialName() const {
        if (trace.blockOffset < 0 || size_t(trace.blockOffset) > text.size())
            return "";
        MilkShapeText source(text.data() + trace.blockOffset,
                             text.size() - size_t(trace.blockOffset));
        char name[kModelNameSize];
        float values[18];
        return source.MaterialLine(name, values) >= 1 ? name : "";
    }

    const ModelReadTrace& trace;
    const std::string& text;
    const std::string directory;
};

// Adds the positions the loader wrote into a mesh's buffer, read back through a lock.
void AddPositions(IDirect3DVertexBuffer8* buffer, Bounds* bounds) {
    D3DVERTEXBUFFER_DESC desc;
    BYTE* bytes = nullptr;
    if (FAILED(buffer->GetDesc(&desc)) || FAILED(buffer->Lock(0, 0, &bytes, D3DLOCK_READONLY)))
        return;
    const ModelVertex* v = reinterpret_cast<const ModelVertex*>(bytes);
    for (size_t k = 0; k < desc.Size / sizeof(ModelVertex); ++k)
        bounds->Add(v[k].x, v[k].y, v[k].z);
    buffer->Unlock();
}

// The directory Model::Load resolves the names inside the file against.
std::string ModelDirectory(Model& model, const std::string& path) {
    char directory[MAX_PATH];
    char file[MAX_PATH];
    if (model.GetPathAndFile(path.c_str(), directory, file) != 1)
        return "";
    const bool separated = path.find_first_of("/\\") != std::string::npos;
    return !separated ? "" : (directory[0] ? directory : "\\");
}

} // namespace

ModelCheck CheckModel(const std::string& path, const Slot* slot) {
    ModelCheck check;
    check.path = path;
    if (slot) {
        check.slot = *slot;
        check.slotKnown = true;
    } else {
        check.slotKnown = SlotOfPath(path, &check.slot);
    }

    const std::string text = ReadAll(path);
    // The program's own device over a backend that draws nothing: its rules and refusals, and
    // the limits it has on this host, without a display.
    IDirect3DDevice8* device = platform::d3d8_null::CreateNullDevice(64, 64, ProgramDeviceLimits());
    Model model;
    ModelReadTrace trace = {};
    std::string directory;
    {
        LogToString log;
        directory = ModelDirectory(model, path);
        TextureProbe textures(trace, text, directory);
        check.loads = device && model.Load(device, path.c_str(), 1.0f, textures, &trace) == 1;
        check.logLines = log.Lines();
        check.textures = textures.checks;
    }
    if (!check.loads && check.slotKnown) {
        std::string line = Info(check.slot).notLoaded;
        line.pop_back();
        check.logLines.push_back(line);
    }
    check.readFailed = trace.step != kStepDone;
    if (check.readFailed)
        check.failure = DescribeFailure(trace, text, path, model);

    check.meshes = model.meshCount;
    check.materials = model.materialCount;
    check.vertices = trace.vertices;
    check.normals = trace.normals;
    for (int i = 0; i < model.meshCount; ++i) {
        const Mesh& mesh = model.meshes[i];
        // A mesh whose reading failed has a buffer that was never filled.
        if (!mesh.vertexBuffer ||
            (check.readFailed && trace.block == i && trace.step <= kStepVertexBuffer))
            continue;
        check.triangles += mesh.triangleCount;
        AddPositions(mesh.vertexBuffer, &check.bounds);
    }
    model.Release();
    if (device)
        device->Release();
    return check;
}

std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\v':
            out += "\\v";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\0':
            out += "\\0";
            break;
        case '"':
            out += "\\\"";
            break;
        default:
            if (c < 0x20 || c >= 0x7F) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\x%02X", c);
                out += escape;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

} // namespace modelcheck
