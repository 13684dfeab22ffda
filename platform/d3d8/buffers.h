// Vertex and index buffers: a system-memory copy that Lock hands out, written to the backend's
// copy on Unlock. D3DLOCK_DISCARD replaces the backend's copy as a whole, so a dynamic buffer
// never waits for the GPU. A static vertex buffer drops its copy after its first write, where
// the backend can give the contents back, and keeps the one a later lock reads back.
#pragma once

#include "common/ref_counted.h"
#include "d3d8/backend.h"

#include <d3d8.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace platform {
namespace d3d8 {

class Device;

// The storage and locking shared by both buffer kinds.
class BufferStorage {
  public:
    // `dropsCopy`: the copy may go once written (a static vertex buffer).
    BufferStorage(Device* device, UINT length, DWORD usage, D3DPOOL pool, bool dropsCopy);
    ~BufferStorage();
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags);
    // vertexStride: the size of one vertex of a vertex buffer, 0 for an index buffer.
    HRESULT Unlock(UINT vertexStride = 0);
    BufferId id() const { return buffer_; }
    UINT length() const { return length_; }
    // The contents; only for buffers that keep their copy (index buffers).
    const uint8_t* bytes() const { return bytes_.get(); }
    // Bumped on every write, so users of the contents know when to look again.
    uint32_t generation() const { return generation_; }
    Device* device() const { return device_; }
    DWORD usage() const { return usage_; }
    D3DPOOL pool() const { return pool_; }
    DWORD priority() const { return priority_; }
    // The previous priority.
    DWORD SetPriority(DWORD priority);

  private:
    Device* device_;
    DWORD usage_;
    D3DPOOL pool_;
    DWORD priority_ = 0;
    struct Free {
        void operator()(uint8_t* bytes) const { std::free(bytes); }
    };
    // Zeros that cost nothing where the memory comes fresh from the system; null while the
    // backend holds the only copy.
    std::unique_ptr<uint8_t, Free> bytes_;
    UINT length_;
    bool dropsCopy_;
    BufferId buffer_ = 0;
    bool locked_ = false;
    bool discard_ = false;
    bool write_ = false;
    UINT lockOffset_ = 0, lockSize_ = 0;
    uint32_t generation_ = 0;
};

class VertexBuffer final : public RefCounted<IDirect3DVertexBuffer8> {
  public:
    static VertexBuffer* Create(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                HRESULT* result);
    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT GetDevice(IDirect3DDevice8** device) override;
    DWORD SetPriority(DWORD priority) override;
    DWORD GetPriority() override;
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offsetToLock, UINT sizeToLock, BYTE** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

    BufferStorage& storage() { return storage_; }

  private:
    VertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    ~VertexBuffer() override;
    DWORD fvf_;
    BufferStorage storage_;
};

class IndexBuffer final : public RefCounted<IDirect3DIndexBuffer8> {
  public:
    static IndexBuffer* Create(Device* device, UINT length, DWORD usage, D3DFORMAT format,
                               D3DPOOL pool, HRESULT* result);
    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT GetDevice(IDirect3DDevice8** device) override;
    DWORD SetPriority(DWORD priority) override;
    DWORD GetPriority() override;
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offsetToLock, UINT sizeToLock, BYTE** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;

    BufferStorage& storage() { return storage_; }
    UINT indexSize() const { return format_ == D3DFMT_INDEX32 ? 4 : 2; }
    // The largest index among count indices from first (cached per content generation when the
    // range is the whole buffer).
    uint32_t MaxIndex(UINT first, UINT count);

  private:
    IndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~IndexBuffer() override;
    D3DFORMAT format_;
    BufferStorage storage_;
    uint32_t maxGeneration_ = 0xFFFFFFFFu;
    uint32_t maxWhole_ = 0;
};

} // namespace d3d8
} // namespace platform
