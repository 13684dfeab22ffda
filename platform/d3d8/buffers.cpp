#include "d3d8/buffers.h"

#include "d3d8/device.h"
#include "d3d8/vertex_format.h"

#include <cstring>
#include <new>

namespace platform {
namespace d3d8 {

BufferStorage::BufferStorage(Device* device, UINT length, DWORD usage, D3DPOOL pool, bool dropsCopy,
                             bool indices)
    : device_(device), usage_(usage), pool_(pool),
      bytes_(static_cast<uint8_t*>(std::calloc(length, 1))), length_(length),
      dropsCopy_(dropsCopy && pool != D3DPOOL_SYSTEMMEM && !(usage & D3DUSAGE_DYNAMIC) &&
                 device->backend().ReadsBuffers()) {
    if (!bytes_)
        throw std::bad_alloc();
    // The backend's copy starts undefined, as the contents do on Direct3D: the first write is
    // its only upload.
    const bool dynamic = (usage & D3DUSAGE_DYNAMIC) != 0;
    buffer_ = indices ? device_->backend().CreateIndexBuffer(length, dynamic, nullptr)
                      : device_->backend().CreateBuffer(length, dynamic, nullptr);
}

BufferStorage::~BufferStorage() {
    device_->backend().DestroyBuffer(buffer_);
}

HRESULT BufferStorage::Lock(UINT offset, UINT size, BYTE** data, DWORD flags) {
    if (!data || locked_)
        return D3DERR_INVALIDCALL;
    const UINT length = this->length();
    if (offset > length || (size != 0 && size > length - offset)) {
        *data = nullptr;
        return D3DERR_INVALIDCALL;
    }
    if (size == 0)
        size = length - offset;
    if (!bytes_) {
        // Written once before and locked again: the copy comes back, and stays from now on.
        bytes_.reset(static_cast<uint8_t*>(std::malloc(length)));
        if (!bytes_) {
            *data = nullptr;
            return E_OUTOFMEMORY;
        }
        device_->backend().ReadBuffer(buffer_, length, bytes_.get());
        dropsCopy_ = false;
    }
    locked_ = true;
    discard_ = (flags & D3DLOCK_DISCARD) != 0;
    write_ = (flags & D3DLOCK_READONLY) == 0;
    lockOffset_ = offset;
    lockSize_ = size;
    *data = bytes_.get() + offset;
    return D3D_OK;
}

HRESULT BufferStorage::Unlock(UINT vertexStride) {
    if (!locked_)
        return D3DERR_INVALIDCALL;
    locked_ = false;
    if (!write_ && !discard_)
        return D3D_OK;
    ++generation_;
    const uint8_t* bytes = bytes_.get();
    if (vertexStride != 0 && !(usage_ & D3DUSAGE_DYNAMIC) && !discard_ && lockSize_ > 0)
        device_->backend().WriteVertices(buffer_, vertexStride, lockOffset_, lockSize_, length(),
                                         bytes);
    else if (discard_)
        device_->backend().ReplaceBuffer(buffer_, length(), bytes);
    else if (lockSize_ > 0)
        device_->backend().WriteBuffer(buffer_, lockOffset_, lockSize_, bytes + lockOffset_);
    if (dropsCopy_) {
        bytes_.reset();
        dropsCopy_ = false;
    }
    return D3D_OK;
}

namespace {

// The buffer `make` news, or null with *result saying why: a length of 0 and pools other than
// these are refused before anything is made.
template <typename Make> auto MakeBuffer(UINT length, D3DPOOL pool, HRESULT* result, Make make) {
    using Made = decltype(make());
    if (length == 0 ||
        (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED && pool != D3DPOOL_SYSTEMMEM)) {
        *result = D3DERR_INVALIDCALL;
        return Made(nullptr);
    }
    try {
        Made buffer = make();
        *result = D3D_OK;
        return buffer;
    } catch (const std::bad_alloc&) {
        *result = E_OUTOFMEMORY;
        return Made(nullptr);
    }
}

} // namespace

// Vertex buffers: a static one may drop its copy once written.

VertexBuffer* VertexBuffer::Create(Device* device, UINT length, DWORD usage, DWORD fvf,
                                   D3DPOOL pool, HRESULT* result) {
    return MakeBuffer(length, pool, result,
                      [&] { return new VertexBuffer(device, length, usage, fvf, pool); });
}

VertexBuffer::VertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : Buffer(device, length, usage, pool, true, fvf != 0 ? FvfSize(fvf) : 0), fvf_(fvf) {}

VertexBuffer::~VertexBuffer() {
    device_->Forget(this);
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
    if (!desc)
        return D3DERR_INVALIDCALL;
    Describe(desc, D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER);
    desc->FVF = fvf_;
    return D3D_OK;
}

// Index buffers: they keep their copy, which draws read for the largest index.

IndexBuffer* IndexBuffer::Create(Device* device, UINT length, DWORD usage, D3DFORMAT format,
                                 D3DPOOL pool, HRESULT* result) {
    if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) {
        *result = D3DERR_INVALIDCALL;
        return nullptr;
    }
    return MakeBuffer(length, pool, result,
                      [&] { return new IndexBuffer(device, length, usage, format, pool); });
}

IndexBuffer::IndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : Buffer(device, length, usage, pool, false, 0), format_(format) {}

IndexBuffer::~IndexBuffer() {
    device_->Forget(this);
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) {
    if (!desc)
        return D3DERR_INVALIDCALL;
    Describe(desc, format_, D3DRTYPE_INDEXBUFFER);
    return D3D_OK;
}

uint32_t IndexBuffer::MaxIndex(UINT first, UINT count) {
    const UINT total = storage_.length() / indexSize();
    const bool whole = first == 0 && count == total;
    if (whole && maxGeneration_ == storage_.generation())
        return maxWhole_;
    uint32_t best = 0;
    const uint8_t* bytes = storage_.bytes();
    for (UINT i = first; i < first + count; ++i) {
        uint32_t value;
        if (indexSize() == 4) {
            std::memcpy(&value, bytes + static_cast<size_t>(i) * 4, 4);
        } else {
            uint16_t small;
            std::memcpy(&small, bytes + static_cast<size_t>(i) * 2, 2);
            value = small;
        }
        if (value > best)
            best = value;
    }
    if (whole) {
        maxGeneration_ = storage_.generation();
        maxWhole_ = best;
    }
    return best;
}

} // namespace d3d8
} // namespace platform
