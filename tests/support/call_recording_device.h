// A device without a display that writes down, as text, the calls the model code makes on it,
// for the model tests. Its vertex buffers and textures are objects of its own whose answers a
// test chooses (a failing creation, lock or draw) and whose contents and locks it can read:
// heap blocks of exactly the size asked for, reference counted and counted while alive. Every
// call it does not write down goes on to a null device, and so meets the program's own rules.
#pragma once

#include "common/ref_counted.h"
#include "support/null_forwarding_device.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace testsupport {

class CallRecordingDevice;

// Objects of the fake: reference counted as the platform's own objects are, counted while alive.
template <class Interface> class FakeObject : public platform::RefCounted<Interface> {
  public:
    explicit FakeObject(int* live) : live(live) { ++*live; }
    ~FakeObject() override { --*live; }
    // The references held now.
    ULONG References() {
        this->AddRef();
        return this->Release();
    }
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    HRESULT GetDevice(IDirect3DDevice8**) override { return E_NOTIMPL; }
    DWORD SetPriority(DWORD) override { return 0; }
    DWORD GetPriority() override { return 0; }
    void PreLoad() override {}

    int* live;
};

// Zeroed bytes from calloc: a large block comes straight from the kernel's zero pages, so unlike
// a value-initialised vector it costs no pass of its own over memory the loader overwrites.
class ZeroedBytes {
  public:
    explicit ZeroedBytes(size_t length)
        : block(static_cast<BYTE*>(std::calloc(length ? length : 1, 1))), length(length) {}
    ~ZeroedBytes() { std::free(block); }
    ZeroedBytes(const ZeroedBytes&) = delete;
    ZeroedBytes& operator=(const ZeroedBytes&) = delete;
    BYTE* data() { return block; }
    const BYTE* data() const { return block; }
    size_t size() const { return length; }

  private:
    BYTE* block;
    size_t length;
};

class FakeVertexBuffer : public FakeObject<IDirect3DVertexBuffer8> {
  public:
    FakeVertexBuffer(int* live, UINT length, HRESULT lockResult)
        : FakeObject(live), bytes(length), lockResult(lockResult) {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override {
        ++locks;
        lockOffset = offset;
        lockSize = size;
        lockFlags = flags;
        if (lockResult < 0)
            return lockResult;
        *data = bytes.data() + offset;
        return D3D_OK;
    }
    HRESULT Unlock() override {
        ++unlocks;
        return D3D_OK;
    }
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC*) override { return E_NOTIMPL; }

    ZeroedBytes bytes;
    HRESULT lockResult;
    int locks = 0, unlocks = 0;
    UINT lockOffset = 0, lockSize = 0;
    DWORD lockFlags = 0;
};

// A texture in memory: a test's stand-in, or what the texture loader creates (32-bit texels).
class FakeTexture : public FakeObject<IDirect3DTexture8> {
  public:
    FakeTexture(int* live, std::string name) : FakeObject(live), name(std::move(name)) {}
    FakeTexture(int* live, UINT width, UINT height, UINT levels, D3DFORMAT format, D3DPOOL pool)
        : FakeObject(live), format(format), pool(pool) {
        for (UINT i = 0; i < levels; ++i) {
            sizes.push_back({width, height});
            texels.emplace_back(size_t(width) * height);
            width = width > 1 ? width / 2 : 1;
            height = height > 1 ? height / 2 : 1;
        }
    }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD SetLOD(DWORD) override { return 0; }
    DWORD GetLOD() override { return 0; }
    DWORD GetLevelCount() override { return DWORD(texels.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override {
        if (level >= texels.size())
            return D3DERR_INVALIDCALL;
        *desc = D3DSURFACE_DESC();
        desc->Format = format;
        desc->Type = D3DRTYPE_TEXTURE;
        desc->Pool = pool;
        desc->Width = sizes[level].first;
        desc->Height = sizes[level].second;
        desc->Size = UINT(texels[level].size() * 4);
        return D3D_OK;
    }
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT*, DWORD) override {
        if (level >= texels.size())
            return D3DERR_INVALIDCALL;
        locked->Pitch = INT(sizes[level].first * 4);
        locked->pBits = texels[level].data();
        return D3D_OK;
    }
    HRESULT UnlockRect(UINT) override { return D3D_OK; }

    std::string name;
    D3DFORMAT format = D3DFMT_A8R8G8B8;
    D3DPOOL pool = D3DPOOL_MANAGED;
    std::vector<std::pair<UINT, UINT>> sizes;
    std::vector<std::vector<uint32_t>> texels;
};

class CallRecordingDevice : public testsupport::NullForwardingDevice {
  public:
    ~CallRecordingDevice() {
        for (FakeTexture* texture : textures)
            texture->Release();
    }

    // What the next calls answer.
    HRESULT createVertexBufferResult = D3D_OK;
    HRESULT lockResult = D3D_OK;
    HRESULT setVertexShaderResult = D3D_OK;
    int failDrawNumber = -1; // the draw (counting from 0) that fails

    std::vector<std::string> calls;
    std::vector<FakeVertexBuffer*> buffers; // every buffer created, alive or not
    int liveObjects = 0;
    int draws = 0;
    int texturesCreated = 0;

    // A texture object for a test to put into a material; the device keeps one reference.
    FakeTexture* MakeTexture(const char* name) {
        FakeTexture* texture = new FakeTexture(&liveObjects, name);
        texture->AddRef();
        textures.push_back(texture);
        return texture;
    }
    // Objects alive apart from the device's own references to its textures.
    int LeakedObjects() const {
        int held = 0;
        for (FakeTexture* texture : textures)
            held += texture->References() == 1 ? 1 : 0;
        return liveObjects - held;
    }

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture8** texture) override {
        if (width == 0 || height == 0)
            return D3DERR_INVALIDCALL;
        if (levels == 0) {
            levels = 1;
            for (UINT side = width > height ? width : height; side > 1; side /= 2)
                ++levels;
        }
        *texture = new FakeTexture(&liveObjects, width, height, levels, format, pool);
        ++texturesCreated;
        return D3D_OK;
    }
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** vertexBuffer) override {
        Note("CreateVertexBuffer(%u, %u, 0x%x, %d)", length, unsigned(usage), unsigned(fvf),
             int(pool));
        if (createVertexBufferResult < 0)
            return createVertexBufferResult;
        FakeVertexBuffer* buffer = new FakeVertexBuffer(&liveObjects, length, lockResult);
        buffers.push_back(buffer);
        *vertexBuffer = buffer;
        return D3D_OK;
    }
    HRESULT SetMaterial(const D3DMATERIAL8* m) override {
        Note("SetMaterial(D %g %g %g %g, A %g %g %g %g, S %g %g %g %g, E %g %g %g %g, P %g)",
             m->Diffuse.r, m->Diffuse.g, m->Diffuse.b, m->Diffuse.a, m->Ambient.r, m->Ambient.g,
             m->Ambient.b, m->Ambient.a, m->Specular.r, m->Specular.g, m->Specular.b, m->Specular.a,
             m->Emissive.r, m->Emissive.g, m->Emissive.b, m->Emissive.a, m->Power);
        return D3D_OK;
    }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
        Note("SetRenderState(%d, %u)", int(state), unsigned(value));
        return D3D_OK;
    }
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override {
        Note("SetTexture(%u, %s)", unsigned(stage),
             texture ? static_cast<FakeTexture*>(texture)->name.c_str() : "none");
        return D3D_OK;
    }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override {
        Note("SetTextureStageState(%u, %d, 0x%x)", unsigned(stage), int(type), unsigned(value));
        return D3D_OK;
    }
    HRESULT SetVertexShader(DWORD handle) override {
        Note("SetVertexShader(0x%x)", unsigned(handle));
        return setVertexShaderResult;
    }
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* data, UINT stride) override {
        Note("SetStreamSource(%u, buffer %d, %u)", stream, BufferNumber(data), stride);
        return D3D_OK;
    }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT count) override {
        Note("DrawPrimitive(%d, %u, %u)", int(type), start, count);
        return draws++ == failDrawNumber ? D3DERR_INVALIDCALL : D3D_OK;
    }

  private:
    template <class... Args> void Note(const char* format, Args... args) {
        char text[512];
        std::snprintf(text, sizeof text, format, args...);
        calls.push_back(text);
    }
    int BufferNumber(IDirect3DVertexBuffer8* buffer) const {
        for (size_t i = 0; i < buffers.size(); ++i)
            if (buffers[i] == buffer)
                return int(i);
        return -1;
    }

    std::vector<FakeTexture*> textures;
};

} // namespace testsupport
