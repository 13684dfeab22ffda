// The reading of a model's text into a Model: every step from the header to the last material,
// over any MilkShapeSource, so that the in-memory scanner and the standard library's stream
// functions run through the same code.
#pragma once

#include <d3d8.h>

#include "model/milkshape_source.h"
#include "model/model.h"
#include "model/model_read_trace.h"

// Limits of what a model may declare. MilkShape itself stores at most 65535 groups and
// materials; the lists of one mesh may be far longer in files from other tools, but a face
// list of 2^24 already asks for a vertex buffer of 1.5 GiB.
constexpr int kMaxMeshes = 65536;
constexpr int kMaxMaterials = 65536;
constexpr int kMaxListLength = 1 << 24;
// The largest model file read: far beyond any model drawn in real time, and small enough that a
// file given by mistake (a disc image, a video) is refused before it is read.
constexpr size_t kMaxModelFileBytes = size_t(256) << 20;

// Loads the texture files a model names. The path is already resolved against the model's
// directory; a negative result leaves the slot absent.
class ModelTextureLoader {
  public:
    virtual ~ModelTextureLoader() = default;
    virtual HRESULT LoadTexture(IDirect3DDevice8* device, const char* path,
                                IDirect3DTexture8** texture) = 0;
};

// The loader of the running program: D3DXCreateTextureFromFileExA with the model's arguments.
ModelTextureLoader& DefaultModelTextureLoader();

// Reads the whole model from `source` into the empty `model`, creating its vertex buffers on
// `device`. Texture names resolve against `directory` ("" for the current directory) unless
// they are absolute. Returns 1 when everything was read and every named texture loaded, else 0,
// with one log line for each failure that has one. A `trace`, when given, follows the steps.
int ReadModel(Model& model, MilkShapeSource& source, IDirect3DDevice8* device,
              const char* directory, float scale, ModelTextureLoader& textures,
              ModelReadTrace* trace = nullptr);

// The same over a model file already in memory: the entry point for fuzzing.
int ReadModelText(Model& model, const char* text, size_t size, IDirect3DDevice8* device,
                  const char* directory, float scale, ModelTextureLoader& textures,
                  ModelReadTrace* trace = nullptr);

// directory + '\\' + name into `path` (MAX_PATH characters), or the name alone when the
// directory is empty or the name absolute. 0 when the result would not fit.
int ComposeModelPath(const char* directory, const char* name, char* path);
