#include "memory_device.h"

#include <cstring>

namespace modelcheck {

namespace {

// Reference counting of the resources; the last Release deletes the object.
template <class Interface> class Counted : public Interface {
  public:
    HRESULT QueryInterface(REFIID, void** object) override {
        if (object)
            *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override {
        const ULONG left = --references;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT GetDevice(IDirect3DDevice8** device) override {
        if (device)
            *device = nullptr;
        return D3DERR_INVALIDCALL;
    }
    DWORD SetPriority(DWORD) override { return 0; }
    DWORD GetPriority() override { return 0; }
    void PreLoad() override {}

  private:
    ULONG references = 1;
};

class Buffer : public Counted<IDirect3DVertexBuffer8> {
  public:
    Buffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool) : bytes(length) {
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
        if (!data || locked || offset > desc.Size || (size != 0 && size > desc.Size - offset))
            return D3DERR_INVALIDCALL;
        locked = true;
        *data = bytes.data() + offset;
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

    std::vector<BYTE> bytes;

  private:
    D3DVERTEXBUFFER_DESC desc;
    bool locked = false;
};

UINT TexelBytes(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 4;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
        return 2;
    default:
        return 0;
    }
}

class Texture : public Counted<IDirect3DTexture8> {
  public:
    Texture(UINT width, UINT height, UINT count, DWORD usage, D3DFORMAT format, D3DPOOL pool)
        : info{width, height, count, format} {
        for (UINT level = 0; level < count; ++level) {
            Level entry;
            entry.desc = {};
            entry.desc.Format = format;
            entry.desc.Type = D3DRTYPE_SURFACE;
            entry.desc.Usage = usage;
            entry.desc.Pool = pool;
            entry.desc.Width = width >> level ? width >> level : 1;
            entry.desc.Height = height >> level ? height >> level : 1;
            entry.pitch = entry.desc.Width * TexelBytes(format);
            entry.desc.Size = entry.pitch * entry.desc.Height;
            entry.texels.resize(entry.desc.Size);
            levels.push_back(std::move(entry));
        }
    }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD SetLOD(DWORD) override { return 0; }
    DWORD GetLOD() override { return 0; }
    DWORD GetLevelCount() override { return DWORD(levels.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override {
        if (level >= levels.size() || !desc)
            return D3DERR_INVALIDCALL;
        *desc = levels[level].desc;
        return D3D_OK;
    }
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD) override {
        if (level >= levels.size() || !locked || rect || levels[level].locked)
            return D3DERR_INVALIDCALL;
        levels[level].locked = true;
        locked->Pitch = INT(levels[level].pitch);
        locked->pBits = levels[level].texels.data();
        return D3D_OK;
    }
    HRESULT UnlockRect(UINT level) override {
        if (level >= levels.size() || !levels[level].locked)
            return D3DERR_INVALIDCALL;
        levels[level].locked = false;
        return D3D_OK;
    }

    MemoryTextureInfo info;

  private:
    struct Level {
        D3DSURFACE_DESC desc;
        UINT pitch = 0;
        std::vector<BYTE> texels;
        bool locked = false;
    };
    std::vector<Level> levels;
};

bool PoolAllowed(D3DPOOL pool) {
    return pool == D3DPOOL_DEFAULT || pool == D3DPOOL_MANAGED || pool == D3DPOOL_SYSTEMMEM;
}

} // namespace

const std::vector<BYTE>* MemoryDevice::BufferBytes(IDirect3DVertexBuffer8* buffer) {
    Buffer* own = dynamic_cast<Buffer*>(buffer);
    return own ? &own->bytes : nullptr;
}

bool MemoryDevice::TextureInfo(IDirect3DTexture8* texture, MemoryTextureInfo* info) {
    Texture* own = dynamic_cast<Texture*>(texture);
    if (own)
        *info = own->info;
    return own != nullptr;
}

HRESULT MemoryDevice::QueryInterface(REFIID, void** object) {
    if (object)
        *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT MemoryDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage,
                                    D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture) {
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (width == 0 || height == 0 || width > kMaxTextureEdge || height > kMaxTextureEdge ||
        TexelBytes(format) == 0 || !PoolAllowed(pool))
        return D3DERR_INVALIDCALL;
    UINT chain = 1;
    for (UINT edge = width > height ? width : height; edge > 1; edge >>= 1)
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
    if (length == 0 || !PoolAllowed(pool))
        return D3DERR_INVALIDCALL;
    *vertexBuffer = new Buffer(length, usage, fvf, pool);
    return D3D_OK;
}

} // namespace modelcheck
