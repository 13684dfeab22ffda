#include "model/model_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/log.h"
#include "model/milkshape_text.h"
#include "model/parallel_parts.h"

namespace {

constexpr DWORD kModelVertexFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
constexpr UINT kFaceBytes = 3 * sizeof(ModelVertex);
// Meshes of fewer faces are laid out on the calling thread alone.
constexpr int kParallelFaces = 16384;
static_assert(sizeof(ModelVertex) == 32, "ModelVertex is the 0x112 layout");
static_assert(uint64_t(kMaxListLength) * kFaceBytes <= UINT32_MAX, "buffer length fits a UINT");

struct SourceVertex {
    float x, y, z, u, v;
};
struct SourceNormal {
    float x, y, z;
};
struct SourceFace {
    int vertex[3];
    int normal[3];
};
// Lists read at once fill these as arrays of floats and ints.
static_assert(sizeof(SourceVertex) == 5 * sizeof(float), "five floats a vertex");
static_assert(sizeof(SourceNormal) == 3 * sizeof(float), "three floats a normal");
static_assert(sizeof(SourceFace) == 6 * sizeof(int), "six ints a face");

// A working list that grows with what the file actually holds, so a declared count is never
// trusted for an allocation before its lines have been read. Kept across meshes.
template <class T> class WorkList {
  public:
    WorkList() = default;
    WorkList(const WorkList&) = delete;
    WorkList& operator=(const WorkList&) = delete;
    ~WorkList() { std::free(items); }

    void Clear() { length = 0; }
    // Room for `wanted` items in all; false when memory runs out.
    bool Reserve(int wanted) {
        if (wanted <= capacity)
            return true;
        T* grown = static_cast<T*>(std::realloc(items, sizeof(T) * size_t(wanted)));
        if (!grown)
            return false;
        items = grown;
        capacity = wanted;
        return true;
    }
    // Room for one more item of at most `declared`, growing by doubling.
    bool Grow(int declared) {
        if (length < capacity)
            return true;
        const int doubled = capacity > declared / 2 ? declared : capacity * 2;
        return Reserve(doubled > 1024 ? doubled : (declared < 1024 ? declared : 1024));
    }

    T* items = nullptr;
    int length = 0;
    int capacity = 0;
};

struct MeshWork {
    WorkList<SourceVertex> vertices;
    WorkList<SourceNormal> normals;
    WorkList<SourceFace> faces;
};

// Notes in the caller's trace, when there is one, the step about to run.
void Mark(ModelReadTrace* trace, ModelReadStep step, MilkShapeSource& source, int item = -1) {
    if (!trace)
        return;
    trace->step = step;
    trace->item = item;
    trace->stepOffset = source.Offset();
}

// Notes the last item of a list read at once, as its step would have.
void MarkLast(ModelReadTrace* trace, ModelReadStep step, int count, long offset) {
    if (!trace)
        return;
    trace->step = step;
    trace->item = count - 1;
    trace->stepOffset = offset;
}

// Notes the mesh or material about to be read.
void MarkBlock(ModelReadTrace* trace, int block, MilkShapeSource& source) {
    if (!trace)
        return;
    trace->block = block;
    trace->blockOffset = source.Offset();
}

// A count step: 0 (logged) unless it converted a count within [0, limit].
int ReadCount(MilkShapeSource& source, int* count, int limit, const char* failure,
              ModelReadTrace* trace, ModelReadStep step) {
    Mark(trace, step, source);
    if (source.Count(count) != 1 || *count < 0 || *count > limit) {
        WriteLog(failure);
        return 0;
    }
    return 1;
}

int ReadMesh(Mesh& mesh, MilkShapeSource& source, IDirect3DDevice8* device, float scale,
             MeshWork& work, ModelReadTrace* trace) {
    char name[kModelNameSize];
    int flags = 0;
    int materialIndex = 0;
    Mark(trace, kStepMeshLine, source);
    if (source.MeshLine(name, &flags, &materialIndex) != 3) {
        WriteLog("MDL - LoadModel failed to read basic group data \n");
        return 0;
    }

    int vertexCount = 0;
    if (!ReadCount(source, &vertexCount, kMaxListLength,
                   "MDL - LoadModel failed to load in number of vertices\n", trace,
                   kStepVertexCount))
        return 0;
    if (trace)
        trace->vertices += vertexCount;
    work.vertices.Clear();
    long lastItem = 0;
    if (vertexCount > 0 && work.vertices.Reserve(vertexCount) &&
        source.Vertices(vertexCount, &work.vertices.items[0].x, &lastItem)) {
        work.vertices.length = vertexCount;
        MarkLast(trace, kStepVertex, vertexCount, lastItem);
    }
    for (int i = work.vertices.length; i < vertexCount; ++i) {
        float values[5];
        int bone = 0;
        Mark(trace, kStepVertex, source, i);
        if (!work.vertices.Grow(vertexCount) || source.Vertex(&flags, values, &bone) != 7) {
            WriteLog("MDL - LoadModel failed to read in vertices\n");
            return 0;
        }
        work.vertices.items[work.vertices.length++] = {values[0], values[1], values[2], values[3],
                                                       values[4]};
    }

    int normalCount = 0;
    if (!ReadCount(source, &normalCount, kMaxListLength,
                   "MDL - LoadModel failed to read in number of normals\n", trace,
                   kStepNormalCount))
        return 0;
    if (trace)
        trace->normals += normalCount;
    work.normals.Clear();
    if (normalCount > 0 && work.normals.Reserve(normalCount) &&
        source.Normals(normalCount, &work.normals.items[0].x, &lastItem)) {
        work.normals.length = normalCount;
        MarkLast(trace, kStepNormal, normalCount, lastItem);
    }
    for (int i = work.normals.length; i < normalCount; ++i) {
        float values[3];
        Mark(trace, kStepNormal, source, i);
        if (!work.normals.Grow(normalCount) || source.Normal(values) != 3) {
            WriteLog("MDL - LoadModel failed to read in normals\n");
            return 0;
        }
        work.normals.items[work.normals.length++] = {values[0], values[1], values[2]};
    }

    int faceCount = 0;
    if (!ReadCount(source, &faceCount, kMaxListLength,
                   "MDL - LoadModel failed to read in number of faces\n", trace, kStepFaceCount))
        return 0;
    work.faces.Clear();
    if (faceCount > 0 && work.faces.Reserve(faceCount) &&
        source.Faces(faceCount, vertexCount, normalCount, work.faces.items[0].vertex, &lastItem)) {
        work.faces.length = faceCount;
        MarkLast(trace, kStepFace, faceCount, lastItem);
    }
    for (int i = work.faces.length; i < faceCount; ++i) {
        // A face line that fails, or names a vertex or normal its mesh does not have, ends the
        // load without a line of its own.
        int values[8];
        Mark(trace, kStepFace, source, i);
        if (!work.faces.Grow(faceCount) || source.Face(values) != 8)
            return 0;
        SourceFace& face = work.faces.items[work.faces.length];
        for (int k = 0; k < 3; ++k) {
            const int vertex = values[1 + k];
            const int normal = values[4 + k];
            if (vertex < 0 || vertex >= vertexCount || normal < 0 || normal >= normalCount)
                return 0;
            face.vertex[k] = vertex;
            face.normal[k] = normal;
        }
        ++work.faces.length;
    }

    mesh.materialIndex = materialIndex;
    mesh.triangleCount = faceCount;

    Mark(trace, kStepVertexBuffer, source);
    const UINT length = UINT(faceCount) * kFaceBytes;
    IDirect3DVertexBuffer8* buffer = nullptr;
    if (FAILED(device->CreateVertexBuffer(length, D3DUSAGE_WRITEONLY, kModelVertexFormat,
                                          D3DPOOL_DEFAULT, &buffer)) ||
        !buffer) {
        WriteLog("MDL - LoadModel failed to create a vertex buffer\n");
        return 0;
    }
    mesh.vertexBuffer = buffer;

    // Corners are never shared: each face gets its three vertices, in the file's order,
    // written straight into the buffer, a large mesh in parallel parts where the lists' parts
    // paid.
    BYTE* data = nullptr;
    if (FAILED(buffer->Lock(0, length, &data, 0)) || (length && !data))
        return 0;
    ModelVertex* out = reinterpret_cast<ModelVertex*>(data);
    const auto layOut = [&](int from, int to) {
        for (int f = from; f < to; ++f) {
            const SourceFace& face = work.faces.items[f];
            for (int k = 0; k < 3; ++k) {
                const SourceVertex& v = work.vertices.items[face.vertex[k]];
                const SourceNormal& n = work.normals.items[face.normal[k]];
                out[3 * f + k] = {scale * v.x, scale * v.y, scale * v.z, n.x, n.y, n.z, v.u, v.v};
            }
        }
    };
    const unsigned parts =
        faceCount >= kParallelFaces && MilkShapeText::PartsPaidLately() ? ModelParts() : 1;
    if (parts < 2 || !RunParts(parts, [&](unsigned i) {
            layOut(int(int64_t(faceCount) * i / parts), int(int64_t(faceCount) * (i + 1) / parts));
        }))
        layOut(0, faceCount);
    buffer->Unlock();
    return 1;
}

// A texture line: the empty name when it starts with two quotes, else the text between its
// first two quotes. 0 when it yields no name.
int TextureName(const char* line, char* name) {
    if (line[0] == '"' && line[1] == '"') {
        name[0] = '\0';
        return 1;
    }
    return std::sscanf(line, " \"%255[^\"]\" ", name) == 1;
}

// 1 when the slot was left empty or loaded, 0 when the named file failed to load.
int LoadTextureSlot(IDirect3DDevice8* device, const char* directory, const char* name,
                    ModelTextureLoader& textures, IDirect3DTexture8** slot) {
    if (!name[0])
        return 1;
    char path[MAX_PATH];
    if (!ComposeModelPath(directory, name, path))
        return 0;
    IDirect3DTexture8* texture = nullptr;
    if (FAILED(textures.LoadTexture(device, path, &texture)) || !texture)
        return 0;
    *slot = texture;
    return 1;
}

int ReadMaterial(Material& material, MilkShapeSource& source, IDirect3DDevice8* device,
                 const char* directory, ModelTextureLoader& textures, int* texturesFailed,
                 ModelReadTrace* trace) {
    char name[kModelNameSize];
    float values[18];
    Mark(trace, kStepMaterialLine, source);
    if (source.MaterialLine(name, values) != 19) {
        WriteLog("MDL - LoadModel failed to read in material information\n");
        return 0;
    }
    D3DMATERIAL8& m = material.material;
    m.Ambient = {values[0], values[1], values[2], values[3]};
    m.Diffuse = {values[4], values[5], values[6], values[7]};
    m.Specular = {values[8], values[9], values[10], values[11]};
    m.Emissive = {values[12], values[13], values[14], values[15]};
    m.Power = values[16];
    material.transparency = values[17];
    material.sphereMap = name[0] == '@';
    material.additive = name[1] == '*';

    char line[kModelNameSize];
    char colourMap[kModelNameSize];
    char alphaMap[kModelNameSize];
    Mark(trace, kStepColourMapLine, source);
    if (!source.Line(line)) {
        WriteLog("MDL - LoadModel failed to read in texture file info for tex 1\n");
        return 0;
    }
    if (!TextureName(line, colourMap)) {
        WriteLog("MDL - LoadModel failed to read texture file name info for tex 1\n");
        return 0;
    }
    // A file that ends before the second texture line is as broken as one whose line holds no
    // name.
    Mark(trace, kStepAlphaMapLine, source);
    if (!source.Line(line) || !TextureName(line, alphaMap)) {
        WriteLog("MDL - LoadModel failed to read in texture file name info for tex 2\n");
        return 0;
    }

    Mark(trace, kStepColourMapLoad, source);
    if (!LoadTextureSlot(device, directory, colourMap, textures, &material.texture))
        *texturesFailed = 1;
    Mark(trace, kStepAlphaMapLoad, source);
    if (!LoadTextureSlot(device, directory, alphaMap, textures, &material.alphaTexture))
        *texturesFailed = 1;
    return 1;
}

} // namespace

int ComposeModelPath(const char* directory, const char* name, char* path) {
    const size_t nameLength = std::strlen(name);
    const bool absolute = name[0] == '\\' || name[0] == '/' || (name[0] && name[1] == ':');
    if (absolute || !directory[0]) {
        if (nameLength >= MAX_PATH)
            return 0;
        std::memcpy(path, name, nameLength + 1);
        return 1;
    }
    size_t directoryLength = std::strlen(directory);
    const char last = directory[directoryLength - 1];
    const bool separated = last == '\\' || last == '/';
    if (directoryLength + (separated ? 0 : 1) + nameLength >= MAX_PATH)
        return 0;
    std::memcpy(path, directory, directoryLength);
    if (!separated)
        path[directoryLength++] = '\\';
    std::memcpy(path + directoryLength, name, nameLength + 1);
    return 1;
}

namespace {

int ReadSteps(Model& model, MilkShapeSource& source, IDirect3DDevice8* device,
              const char* directory, float scale, ModelTextureLoader& textures,
              ModelReadTrace* trace) {
    Mark(trace, kStepHeader, source);
    if (source.Header() != 1) {
        WriteLog("MDL - File loaded by LoadModel was not of the correct file type \n");
        return 0;
    }
    int frameCount = 0;
    int currentFrame = 0;
    Mark(trace, kStepFrames, source);
    if (source.Frames(&frameCount, &currentFrame) != 2) {
        WriteLog("MDL - LoadModel failed to load frame information of model \n");
        return 0;
    }

    int meshCount = 0;
    Mark(trace, kStepMeshCount, source);
    if (source.Meshes(&meshCount) != 1 || meshCount < 0 || meshCount > kMaxMeshes) {
        WriteLog("MDL - LoadModel failed to load mesh count\n");
        return 0;
    }
    if (meshCount > 0) {
        model.meshes = new (std::nothrow) Mesh[meshCount]();
        if (!model.meshes) {
            WriteLog("MDL - LoadModel failed to load mesh count\n");
            return 0;
        }
    }
    model.meshCount = meshCount;

    MeshWork work;
    for (int i = 0; i < meshCount; ++i) {
        MarkBlock(trace, i, source);
        if (!ReadMesh(model.meshes[i], source, device, scale, work, trace))
            return 0;
    }

    int materialCount = 0;
    MarkBlock(trace, -1, source);
    Mark(trace, kStepMaterialCount, source);
    if (source.Materials(&materialCount) != 1 || materialCount < 0 ||
        materialCount > kMaxMaterials) {
        WriteLog("MDL - LoadModel failed to read in material count\n");
        return 0;
    }
    if (materialCount > 0) {
        model.materials = new (std::nothrow) Material[materialCount]();
        if (!model.materials) {
            WriteLog("MDL - LoadModel failed to read in material count\n");
            return 0;
        }
    }
    model.materialCount = materialCount;

    int texturesFailed = 0;
    for (int i = 0; i < materialCount; ++i) {
        MarkBlock(trace, i, source);
        if (!ReadMaterial(model.materials[i], source, device, directory, textures, &texturesFailed,
                          trace))
            return 0;
    }
    MarkBlock(trace, -1, source);
    Mark(trace, kStepDone, source);
    return texturesFailed ? 0 : 1;
}

} // namespace

int ReadModel(Model& model, MilkShapeSource& source, IDirect3DDevice8* device,
              const char* directory, float scale, ModelTextureLoader& textures,
              ModelReadTrace* trace) {
    if (trace)
        *trace = {kStepHeader, -1, -1, source.Offset(), source.Offset(), 0, 0, 0};
    const int result = ReadSteps(model, source, device, directory, scale, textures, trace);
    if (trace)
        trace->endOffset = source.Offset();
    return result;
}

int ReadModelText(Model& model, const char* text, size_t size, IDirect3DDevice8* device,
                  const char* directory, float scale, ModelTextureLoader& textures,
                  ModelReadTrace* trace) {
    MilkShapeText source(text, size);
    return ReadModel(model, source, device, directory, scale, textures, trace);
}
