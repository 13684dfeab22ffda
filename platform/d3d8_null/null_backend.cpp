#include "d3d8_null/null_backend.h"

#include "d3d8/texture_formats.h"
#include "d3d8_null/null_counts.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace d3d8_null {

NullBackend::NullBackend(const D3DPRESENT_PARAMETERS& parameters)
    : width_(parameters.BackBufferWidth), height_(parameters.BackBufferHeight),
      backBuffer_(static_cast<size_t>(width_) * height_, 0) {}

NullBackend::~NullBackend() {
    for (size_t i = 0; i < buffers_.size(); ++i)
        if (bufferUsed_[i])
            --NullCounts().buffers;
    for (const Texture& texture : textures_)
        if (!texture.levels.empty())
            --NullCounts().textures;
}

BufferId NullBackend::CreateBuffer(UINT length, bool, const uint8_t* bytes) {
    size_t slot = 0;
    while (slot < buffers_.size() && bufferUsed_[slot])
        ++slot;
    if (slot == buffers_.size()) {
        buffers_.emplace_back();
        bufferUsed_.push_back(false);
    }
    if (bytes)
        buffers_[slot].assign(bytes, bytes + length);
    else
        buffers_[slot].assign(length, 0); // undefined contents: zeros will do
    bufferUsed_[slot] = true;
    ++NullCounts().buffers;
    return static_cast<BufferId>(slot + 1);
}

void NullBackend::WriteBuffer(BufferId buffer, UINT offset, UINT size, const uint8_t* bytes) {
    Bytes& target = buffers_[buffer - 1];
    std::memcpy(target.data() + offset, bytes, size);
}

void NullBackend::ReplaceBuffer(BufferId buffer, UINT length, const uint8_t* bytes) {
    buffers_[buffer - 1].assign(bytes, bytes + length);
}

void NullBackend::DestroyBuffer(BufferId buffer) {
    if (buffer == 0 || !bufferUsed_[buffer - 1])
        return;
    Bytes().swap(buffers_[buffer - 1]);
    bufferUsed_[buffer - 1] = false;
    --NullCounts().buffers;
}

TextureId NullBackend::CreateTexture(D3DFORMAT format, const TextureLevel* levels, UINT count) {
    const UINT texelBytes = d3d8::TexelBytes(format);
    if (texelBytes == 0 || count == 0)
        return 0;
    size_t slot = 0;
    while (slot < textures_.size() && !textures_[slot].levels.empty())
        ++slot;
    if (slot == textures_.size())
        textures_.emplace_back();
    Texture& texture = textures_[slot];
    texture.texelBytes = texelBytes;
    texture.levels.resize(count);
    for (UINT level = 0; level < count; ++level) {
        const size_t size =
            static_cast<size_t>(levels[level].width) * levels[level].height * texelBytes;
        if (levels[level].texels)
            texture.levels[level].assign(levels[level].texels, levels[level].texels + size);
        else
            texture.levels[level].assign(size, 0); // undefined contents: zeros will do
    }
    ++NullCounts().textures;
    return static_cast<TextureId>(slot + 1);
}

void NullBackend::UploadTexture(TextureId id, D3DFORMAT, const TextureLevel* levels,
                                uint32_t mask) {
    Texture& texture = textures_[id - 1];
    for (size_t level = 0; level < texture.levels.size(); ++level)
        if ((mask & (1u << level)) && levels[level].texels)
            std::memcpy(texture.levels[level].data(), levels[level].texels,
                        texture.levels[level].size());
}

void NullBackend::DestroyTexture(TextureId id) {
    if (id == 0 || textures_[id - 1].levels.empty())
        return;
    textures_[id - 1] = Texture();
    --NullCounts().textures;
}

HRESULT NullBackend::Draw(const DrawCall&, const DeviceState&, uint32_t, uint8_t) {
    ++NullCounts().draws;
    return D3D_OK;
}

void NullBackend::Clear(DWORD flags, D3DCOLOR color, float, DWORD, const D3DRECT& rect) {
    ++NullCounts().clears;
    if (!(flags & D3DCLEAR_TARGET))
        return;
    const LONG x1 = std::max<LONG>(rect.x1, 0), y1 = std::max<LONG>(rect.y1, 0);
    const LONG x2 = std::min<LONG>(rect.x2, static_cast<LONG>(width_));
    const LONG y2 = std::min<LONG>(rect.y2, static_cast<LONG>(height_));
    for (LONG y = y1; y < y2; ++y)
        std::fill(backBuffer_.begin() + static_cast<size_t>(y) * width_ + x1,
                  backBuffer_.begin() + static_cast<size_t>(y) * width_ + x2, color);
}

void NullBackend::Present(const RECT*, const RECT*) {
    ++NullCounts().presents;
}

void NullBackend::ReadBackBuffer(DWORD* pixels) {
    std::memcpy(pixels, backBuffer_.data(), backBuffer_.size() * sizeof(DWORD));
}

} // namespace d3d8_null
} // namespace platform
