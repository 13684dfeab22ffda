// Vertex and index buffers: a system-memory copy that Lock hands out, written to the backend's
// copy on Unlock. D3DLOCK_DISCARD replaces the backend's copy as a whole, so a dynamic buffer
// never waits for the GPU. A static vertex buffer drops its copy after its first write, where
// the backend can give the contents back, and keeps the one a later lock reads back.
#pragma once

#include "d3d8/backend.h"
#include "d3d8/device_child.h"

#include <d3d8.h>

#include <type_traits>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace platform {
namespace d3d8 {

class Device;

// The storage and locking shared by both buffer kinds.
class BufferStorage {
  public:
    // `dropsCopy`: the copy may go once written (a static vertex buffer); `indices`: it is an
    // index buffer.
    BufferStorage(Device* device, UINT length, DWORD usage, D3DPOOL pool, bool dropsCopy,
                  bool indices);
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
    DWORD usage() const { return usage_; }
    D3DPOOL pool() const { return pool_; }

  private:
    Device* device_;
    DWORD usage_;
    D3DPOOL pool_;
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

// A buffer of either kind: a device resource over its storage. `vertexStride` is what the
// storage's Unlock is told (the size of one vertex, 0 for an index buffer).
template <typename Interface> class Buffer : public DeviceResource<Interface> {
  public:
    HRESULT Lock(UINT offsetToLock, UINT sizeToLock, BYTE** data, DWORD flags) override {
        return storage_.Lock(offsetToLock, sizeToLock, data, flags);
    }
    HRESULT Unlock() override { return storage_.Unlock(vertexStride_); }

    BufferStorage& storage() { return storage_; }

  protected:
    Buffer(Device* device, UINT length, DWORD usage, D3DPOOL pool, bool dropsCopy,
           UINT vertexStride)
        : DeviceResource<Interface>(device),
          storage_(device, length, usage, pool, dropsCopy,
                   std::is_same<Interface, IDirect3DIndexBuffer8>::value),
          vertexStride_(vertexStride) {}

    // The fields both descriptions share.
    template <typename Desc> void Describe(Desc* desc, D3DFORMAT format, D3DRESOURCETYPE type) {
        desc->Format = format;
        desc->Type = type;
        desc->Usage = storage_.usage();
        desc->Pool = storage_.pool();
        desc->Size = storage_.length();
    }

    BufferStorage storage_;

  private:
    UINT vertexStride_;
};

class VertexBuffer final : public Buffer<IDirect3DVertexBuffer8> {
  public:
    static VertexBuffer* Create(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                HRESULT* result);
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

  private:
    VertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    ~VertexBuffer() override;
    DWORD fvf_;
};

class IndexBuffer final : public Buffer<IDirect3DIndexBuffer8> {
  public:
    static IndexBuffer* Create(Device* device, UINT length, DWORD usage, D3DFORMAT format,
                               D3DPOOL pool, HRESULT* result);
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;

    UINT indexSize() const { return format_ == D3DFMT_INDEX32 ? 4 : 2; }
    // The largest index among count indices from first (cached per content generation when the
    // range is the whole buffer).
    uint32_t MaxIndex(UINT first, UINT count);

  private:
    IndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~IndexBuffer() override;
    D3DFORMAT format_;
    uint32_t maxGeneration_ = 0xFFFFFFFFu;
    uint32_t maxWhole_ = 0;
};

} // namespace d3d8
} // namespace platform
