#include "support/memory_device.h"

#include <cstring>
#include <memory>

namespace testsupport {

namespace {

int liveObjects = 0;

// Reference counting shared by the fake resources; the last Release deletes the object.
template <typename Interface> class Counted : public Interface {
  public:
    Counted() { ++liveObjects; }
    ~Counted() override { --liveObjects; }

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override {
        ULONG left = --references;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT GetDevice(IDirect3DDevice8**) override { return D3DERR_INVALIDCALL; }
    DWORD SetPriority(DWORD) override { return 0; }
    DWORD GetPriority() override { return 0; }
    void PreLoad() override {}

  private:
    ULONG references = 1;
};

class VertexBuffer : public Counted<IDirect3DVertexBuffer8> {
  public:
    VertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
        : bytes(new unsigned char[length]) {
        desc = {};
        desc.Format = D3DFMT_VERTEXDATA;
        desc.Type = D3DRTYPE_VERTEXBUFFER;
        desc.Usage = usage;
        desc.Pool = pool;
        desc.Size = length;
        desc.FVF = fvf;
    }

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD) override {
        if (!data || locked || offset > desc.Size || size > desc.Size - offset)
            return D3DERR_INVALIDCALL;
        locked = true;
        *data = bytes.get() + offset;
        return D3D_OK;
    }
    HRESULT Unlock() override {
        if (!locked)
            return D3DERR_INVALIDCALL;
        locked = false;
        return D3D_OK;
    }
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* out) override {
        if (!out)
            return D3DERR_INVALIDCALL;
        *out = desc;
        return D3D_OK;
    }

  private:
    std::unique_ptr<unsigned char[]> bytes;
    D3DVERTEXBUFFER_DESC desc;
    bool locked = false;
};

UINT BytesPerTexel(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
        return 2;
    default:
        return 4;
    }
}

class Texture : public Counted<IDirect3DTexture8> {
  public:
    Texture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool) {
        for (UINT level = 0; level < levels; ++level) {
            Level entry;
            entry.desc = {};
            entry.desc.Format = format;
            entry.desc.Type = D3DRTYPE_SURFACE;
            entry.desc.Usage = usage;
            entry.desc.Pool = pool;
            entry.desc.Width = width;
            entry.desc.Height = height;
            entry.pitch = width * BytesPerTexel(format);
            entry.desc.Size = entry.pitch * height;
            entry.bytes.reset(new unsigned char[entry.desc.Size]);
            this->levels.push_back(std::move(entry));
            width = width > 1 ? width / 2 : 1;
            height = height > 1 ? height / 2 : 1;
        }
    }

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD SetLOD(DWORD) override { return 0; }
    DWORD GetLOD() override { return 0; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(levels.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override {
        if (level >= levels.size() || !desc)
            return D3DERR_INVALIDCALL;
        *desc = levels[level].desc;
        return D3D_OK;
    }
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD) override {
        if (level >= levels.size() || !lockedRect || levels[level].locked)
            return D3DERR_INVALIDCALL;
        Level& entry = levels[level];
        UINT offset = 0;
        if (rect) {
            if (rect->left < 0 || rect->top < 0 || rect->right > LONG(entry.desc.Width) ||
                rect->bottom > LONG(entry.desc.Height) || rect->left >= rect->right ||
                rect->top >= rect->bottom)
                return D3DERR_INVALIDCALL;
            offset = rect->top * entry.pitch + rect->left * BytesPerTexel(entry.desc.Format);
        }
        entry.locked = true;
        lockedRect->Pitch = static_cast<INT>(entry.pitch);
        lockedRect->pBits = entry.bytes.get() + offset;
        return D3D_OK;
    }
    HRESULT UnlockRect(UINT level) override {
        if (level >= levels.size() || !levels[level].locked)
            return D3DERR_INVALIDCALL;
        levels[level].locked = false;
        return D3D_OK;
    }

  private:
    struct Level {
        D3DSURFACE_DESC desc;
        UINT pitch = 0;
        std::unique_ptr<unsigned char[]> bytes;
        bool locked = false;
    };
    std::vector<Level> levels;
};

} // namespace

int MemoryDevice::LiveObjects() {
    return liveObjects;
}

HRESULT MemoryDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage,
                                    D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture) {
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    const UINT kMaxEdge = 4096;
    if (width == 0 || height == 0 || width > kMaxEdge || height > kMaxEdge)
        return D3DERR_INVALIDCALL;
    UINT chain = 1;
    for (UINT edge = width > height ? width : height; edge > 1; edge /= 2)
        ++chain;
    if (levels == 0 || levels > chain)
        levels = chain;
    *texture = new Texture(width, height, levels, usage, format, pool);
    return D3D_OK;
}

HRESULT MemoryDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                         IDirect3DVertexBuffer8** vertexBuffer) {
    if (!vertexBuffer)
        return D3DERR_INVALIDCALL;
    *vertexBuffer = nullptr;
    if (length == 0)
        return D3DERR_INVALIDCALL;
    if (length > kMaxBufferBytes)
        return D3DERR_OUTOFVIDEOMEMORY;
    *vertexBuffer = new VertexBuffer(length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT MemoryDevice::GetTransform(D3DTRANSFORMSTATETYPE, D3DMATRIX* matrix) {
    if (!matrix)
        return D3DERR_INVALIDCALL;
    std::memset(matrix, 0, sizeof *matrix);
    matrix->_11 = matrix->_22 = matrix->_33 = matrix->_44 = 1.0f;
    return D3D_OK;
}

HRESULT MemoryDevice::GetRenderState(D3DRENDERSTATETYPE, DWORD* value) {
    if (!value)
        return D3DERR_INVALIDCALL;
    *value = 0;
    return D3D_OK;
}

HRESULT MemoryDevice::GetTexture(DWORD, IDirect3DBaseTexture8** texture) {
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    return D3D_OK;
}

HRESULT MemoryDevice::GetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD* value) {
    if (!value)
        return D3DERR_INVALIDCALL;
    *value = 0;
    return D3D_OK;
}

} // namespace testsupport
