// A model read from a MilkShape 3D ASCII file: meshes as ready-to-draw vertex buffers of
// unindexed triangles, and materials with up to two textures.
#pragma once

#include <d3d8.h>

class ModelTextureLoader;
struct ModelReadTrace;

struct ModelVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

struct Mesh {
    IDirect3DVertexBuffer8* vertexBuffer;
    int triangleCount;
    int materialIndex;
};

struct Material {
    D3DMATERIAL8 material;
    IDirect3DTexture8* texture;
    IDirect3DTexture8* alphaTexture;
    float transparency;
    unsigned char sphereMap;
    unsigned char additive;
};

class Model {
  public:
    Model();
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // 1 when the whole file was read and every named texture loaded, 0 otherwise.
    int Load(IDirect3DDevice8* device, const char* path, float scale);
    // Load with the texture loader given, following the steps in `trace` when there is one:
    // for tools that explain why a file does not load.
    int Load(IDirect3DDevice8* device, const char* path, float scale, ModelTextureLoader& textures,
             ModelReadTrace* trace);
    // Splits a path into two buffers of MAX_PATH characters; 1, or 0 on a missing argument.
    int GetPathAndFile(const char* path, char* directory, char* file);
    int LoadModel(IDirect3DDevice8* device, const char* fileName, float scale);
    // 1 when every mesh was drawn, 0 on failure.
    int Render(IDirect3DDevice8* device);
    void Release();

    int meshCount;
    Mesh* meshes;
    int materialCount;
    Material* materials;

  private:
    // LoadModel with the file and the names inside it resolved against `directory` ("" for the
    // current directory), so that loading changes nothing process-wide.
    int LoadModelFrom(IDirect3DDevice8* device, const char* directory, const char* fileName,
                      float scale, ModelTextureLoader& textures, ModelReadTrace* trace);
};
