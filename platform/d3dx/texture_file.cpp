// Textures from image files: decode, key, size, then fill every mip level through LockRect.
#include <d3dx8tex.h>

#include "d3dx/decode_ahead.h"
#include "d3dx/image.h"
#include "d3dx/image_ops.h"
#include "platform_file.h"
#include "platform_path.h"

#include <algorithm>
#include <new>

namespace {

uint32_t FullChain(uint32_t w, uint32_t h) {
    uint32_t levels = 1;
    for (uint32_t m = std::max(w, h); m > 1; m >>= 1)
        ++levels;
    return levels;
}

D3DXIMAGE_FILEFORMAT FileFormat(d3dx::ImageFormat f) {
    switch (f) {
    case d3dx::ImageFormat::Png:
        return D3DXIFF_PNG;
    case d3dx::ImageFormat::Jpeg:
        return D3DXIFF_JPG;
    case d3dx::ImageFormat::Tga:
        return D3DXIFF_TGA;
    default:
        return D3DXIFF_BMP;
    }
}

HRESULT FillLevel(IDirect3DTexture8* texture, UINT level, const d3dx::Image& image,
                  D3DFORMAT format) {
    D3DLOCKED_RECT locked;
    HRESULT hr = texture->LockRect(level, &locked, nullptr, 0);
    if (FAILED(hr))
        return hr;
    uint8_t* bits = static_cast<uint8_t*>(locked.pBits);
    for (uint32_t y = 0; y < image.height; ++y)
        d3dx::ConvertRow(image.texels.data() + size_t(y) * image.width, image.width, format,
                         bits + size_t(y) * locked.Pitch);
    return texture->UnlockRect(level);
}

// The whole load; `created` holds the texture while it is filled, so that the caller can
// release it when an allocation fails halfway.
HRESULT LoadTextureFile(IDirect3DDevice8* device, LPCSTR srcFile, UINT width, UINT height,
                        UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                        D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo, IDirect3DTexture8*& created) {

    const std::string path = platform::ResolvePath(srcFile);
    platform::FileBytes file;
    if (platform::ReadWholeFile(path.c_str(), d3dx::kMaxImageFileBytes, &file) !=
        platform::FileStatus::kOk)
        return D3DERR_NOTFOUND;
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    d3dx::DecodeSiblingsAhead(path);
    d3dx::Image image;
    d3dx::ImageFormat fileFormat = d3dx::ImageFormat::Unknown;
    std::vector<d3dx::Image> halves; // the mip levels' images, when made ahead
    bool decoded = false;
    if (!d3dx::TakeDecodedAhead(path, bytes, file.size(), image, halves, fileFormat, decoded))
        decoded = d3dx::DecodeImage(bytes, file.size(), image, &fileFormat);
    if (!decoded)
        return D3DXERR_INVALIDDATA;
    file.Reset();

    if (srcInfo) {
        srcInfo->Width = image.width;
        srcInfo->Height = image.height;
        srcInfo->Depth = 1;
        srcInfo->MipLevels = 1;
        srcInfo->Format = image.hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
        srcInfo->ResourceType = D3DRTYPE_TEXTURE;
        srcInfo->ImageFileFormat = FileFormat(fileFormat);
    }

    const bool keyed = colorKey != 0;
    if (keyed) {
        d3dx::ApplyColorKey(image, colorKey);
        halves.clear(); // made of other texels
    }
    if (format == D3DFMT_UNKNOWN)
        format = (image.hasAlpha || keyed) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    if (d3dx::TexelBytes(format) == 0)
        return D3DERR_INVALIDCALL;

    const uint32_t w = (width == D3DX_DEFAULT || width == 0) ? image.width : width;
    const uint32_t h = (height == D3DX_DEFAULT || height == 0) ? image.height : height;
    if (!d3dx::ImageSizeAllowed(w, h))
        return D3DERR_INVALIDCALL;
    if (w != image.width || h != image.height) {
        halves.clear();
        d3dx::Image resized;
        d3dx::Resize(image, w, h, filter, resized);
        image = std::move(resized);
    }
    const uint32_t full = FullChain(w, h);
    const uint32_t levels =
        (mipLevels == D3DX_DEFAULT || mipLevels == 0) ? full : std::min<uint32_t>(mipLevels, full);

    HRESULT hr = device->CreateTexture(w, h, levels, usage, format, pool, &created);
    if (FAILED(hr) || !created)
        return FAILED(hr) ? hr : D3DERR_INVALIDCALL;
    // The device may give fewer levels than asked for; fill what it made.
    const uint32_t made = std::min<uint32_t>(levels, created->GetLevelCount());
    d3dx::Image next;
    for (uint32_t level = 0; level < made; ++level) {
        if (level > 0 && level <= halves.size()) {
            image = std::move(halves[level - 1]);
        } else if (level > 0) {
            d3dx::HalveBox(image, next);
            std::swap(image, next);
        }
        hr = FillLevel(created, level, image, format);
        if (FAILED(hr)) {
            created->Release();
            created = nullptr;
            return hr;
        }
    }
    return D3D_OK;
}

} // namespace

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice8* device, LPCSTR srcFile, UINT width,
                                     UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                     D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                     D3DXIMAGE_INFO* srcInfo, PALETTEENTRY*,
                                     IDirect3DTexture8** texture) {
    (void)mipFilter; // halving is a 2 x 2 mean, which box and linear filters agree on
    if (texture)
        *texture = nullptr;
    if (!device || !srcFile || !texture)
        return D3DERR_INVALIDCALL;
    IDirect3DTexture8* created = nullptr;
    try {
        const HRESULT hr = LoadTextureFile(device, srcFile, width, height, mipLevels, usage, format,
                                           pool, filter, colorKey, srcInfo, created);
        d3dx::DecodeAheadSettle();
        if (SUCCEEDED(hr))
            *texture = created;
        return hr;
    } catch (const std::bad_alloc&) {
        // No exception leaves the library: an allocation that fails is a failed call.
        if (created)
            created->Release();
        return E_OUTOFMEMORY;
    }
}

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice8* device, LPCSTR srcFile,
                                   IDirect3DTexture8** texture) {
    return D3DXCreateTextureFromFileExA(device, srcFile, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT,
                                        0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                        D3DX_DEFAULT, 0, nullptr, nullptr, texture);
}
