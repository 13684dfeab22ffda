#include "d3d8/texture.h"

#include "d3d8/device.h"
#include "d3d8/texture_formats.h"

#include <cstring>
#include <new>

namespace platform {
namespace d3d8 {

Texture* Texture::Create(Device* device, UINT width, UINT height, UINT levels, DWORD usage,
                         D3DFORMAT format, D3DPOOL pool, HRESULT* result) {
    const UINT texelBytes = TexelBytes(format);
    const DWORD maxSize = device->caps().MaxTextureWidth;
    if (width == 0 || height == 0 || width > maxSize || height > maxSize || texelBytes == 0 ||
        (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED && pool != D3DPOOL_SYSTEMMEM)) {
        *result = D3DERR_INVALIDCALL;
        return nullptr;
    }
    UINT fullChain = 1;
    for (UINT size = width > height ? width : height; size > 1; size >>= 1)
        ++fullChain;
    if (levels == 0 || levels > fullChain)
        levels = fullChain;

    // The chain's sizes, once: what the budget is asked for and what the levels are made of.
    TextureLevel sizes[32]; // a UINT side halves to 1 in at most 32 levels
    uint64_t bytes = 0;
    for (UINT level = 0; level < levels; ++level) {
        sizes[level] = {width >> level ? width >> level : 1, height >> level ? height >> level : 1,
                        nullptr};
        bytes += uint64_t(sizes[level].width) * sizes[level].height * texelBytes;
    }
    // A full video memory refuses the texture at once, before anything is allocated for it.
    if (!device->textureMemory().Take(bytes)) {
        *result = D3DERR_OUTOFVIDEOMEMORY;
        return nullptr;
    }
    Texture* texture = nullptr;
    try {
        texture = new Texture(device, format, texelBytes, usage, pool);
        texture->bytes_ = bytes; // from here on, the destructor gives the bytes back
        // No copy yet on either side: the first lock makes this one, the first upload the
        // backend's.
        texture->views_.assign(sizes, sizes + levels);
        for (const TextureLevel& size : texture->views_) {
            Level entry;
            entry.width = size.width;
            entry.height = size.height;
            entry.pitch = entry.width * texelBytes;
            entry.locked = false;
            entry.whole = false;
            entry.uploaded = false;
            texture->levels_.push_back(std::move(entry));
        }
        texture->texture_ = device->backend().CreateTexture(format, texture->views_.data(),
                                                            static_cast<UINT>(levels));
    } catch (const std::bad_alloc&) {
        if (texture)
            texture->Release();
        else
            device->textureMemory().Give(bytes);
        *result = E_OUTOFMEMORY;
        return nullptr;
    }
    *result = D3D_OK;
    return texture;
}

Texture::Texture(Device* device, D3DFORMAT format, UINT texelBytes, DWORD usage, D3DPOOL pool)
    : DeviceResource(device), format_(format), texelBytes_(texelBytes), usage_(usage), pool_(pool) {
}

Texture::~Texture() {
    device_->Forget(this);
    if (texture_)
        device_->backend().DestroyTexture(texture_);
    device_->textureMemory().Give(bytes_);
}

DWORD Texture::SetLOD(DWORD lod) {
    const DWORD old = lod_;
    lod_ = lod;
    return old;
}

DWORD Texture::GetLOD() {
    return lod_;
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (!desc || level >= levels_.size())
        return D3DERR_INVALIDCALL;
    const Level& entry = levels_[level];
    desc->Format = format_;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = usage_;
    desc->Pool = pool_;
    desc->Size = entry.pitch * entry.height;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->Width = entry.width;
    desc->Height = entry.height;
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) {
    if (!lockedRect || level >= levels_.size())
        return D3DERR_INVALIDCALL;
    Level& entry = levels_[level];
    if (entry.locked)
        return D3DERR_INVALIDCALL;
    size_t offset = 0;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right ||
            rect->top >= rect->bottom || static_cast<UINT>(rect->right) > entry.width ||
            static_cast<UINT>(rect->bottom) > entry.height)
            return D3DERR_INVALIDCALL;
        offset = static_cast<size_t>(rect->top) * entry.pitch +
                 static_cast<size_t>(rect->left) * texelBytes_;
    }
    if (!entry.texels) {
        // The copy comes back for the lock: what the backend holds, or zeros before the first
        // upload.
        entry.texels.reset(
            static_cast<uint8_t*>(std::calloc(static_cast<size_t>(entry.pitch) * entry.height, 1)));
        if (!entry.texels)
            return E_OUTOFMEMORY;
        if (entry.uploaded)
            device_->backend().ReadTexture(texture_, format_, level, entry.texels.get());
    }
    entry.locked = true;
    entry.whole = !rect || (rect->left == 0 && rect->top == 0 &&
                            static_cast<UINT>(rect->right) == entry.width &&
                            static_cast<UINT>(rect->bottom) == entry.height);
    if (!(flags & D3DLOCK_READONLY))
        dirtyLevels_ |= 1u << level;
    lockedRect->Pitch = static_cast<INT>(entry.pitch);
    lockedRect->pBits = entry.texels.get() + offset;
    return D3D_OK;
}

HRESULT Texture::UnlockRect(UINT level) {
    if (level >= levels_.size() || !levels_[level].locked)
        return D3DERR_INVALIDCALL;
    Level& entry = levels_[level];
    entry.locked = false;
    // A managed level written as a whole goes to the backend at once, and its copy with it:
    // a loader filling level after level then reuses one copy instead of holding them all
    // until the first draw.
    if (entry.whole && DropsCopies()) {
        const uint32_t bit = 1u << level;
        if (dirtyLevels_ & bit)
            UploadLevels(bit);
        else if (entry.uploaded)
            DropCopy(entry);
    }
    return D3D_OK;
}

bool Texture::DropsCopies() const {
    return pool_ == D3DPOOL_MANAGED && device_->backend().ReadsTextures();
}

void Texture::DropCopy(Level& entry) {
    entry.texels.reset();
}

void Texture::Upload() {
    uint32_t ready = 0;
    for (size_t level = 0; level < levels_.size(); ++level)
        if ((dirtyLevels_ & (1u << level)) && !levels_[level].locked)
            ready |= 1u << level;
    if (ready != 0)
        UploadLevels(ready);
}

void Texture::UploadLevels(uint32_t mask) {
    for (size_t level = 0; level < levels_.size(); ++level)
        views_[level].texels = levels_[level].texels.get();
    device_->backend().UploadTexture(texture_, format_, views_.data(), mask);
    dirtyLevels_ &= ~mask;
    // A managed texture needs no copy of its own until it is locked again.
    const bool dropCopies = DropsCopies();
    for (size_t level = 0; level < levels_.size(); ++level) {
        if (!(mask & (1u << level)))
            continue;
        Level& entry = levels_[level];
        entry.uploaded = true;
        if (dropCopies)
            DropCopy(entry);
    }
}

} // namespace d3d8
} // namespace platform
