// A 2D texture: a system-memory copy of a level that LockRect edits; UnlockRect marks the
// level dirty and the upload to the backend happens before the next draw that samples it. A
// managed texture drops its copies once uploaded and reads them back at the next lock, where
// the backend can; a managed level locked as a whole is uploaded at its unlock.
#pragma once

#include "d3d8/backend.h"
#include "d3d8/device_child.h"

#include <d3d8.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace platform {
namespace d3d8 {

class Device;

class Texture final : public DeviceResource<IDirect3DTexture8> {
  public:
    // Null with *result set when the arguments are not acceptable.
    static Texture* Create(Device* device, UINT width, UINT height, UINT levels, DWORD usage,
                           D3DFORMAT format, D3DPOOL pool, HRESULT* result);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD SetLOD(DWORD lod) override;
    DWORD GetLOD() override;
    DWORD GetLevelCount() override { return static_cast<DWORD>(levels_.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect,
                     DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    // Hands the dirty levels that are not locked to the backend.
    void Upload();
    bool dirty() const { return dirtyLevels_ != 0; }
    TextureId id() const { return texture_; }

  private:
    struct Free {
        void operator()(uint8_t* bytes) const { std::free(bytes); }
    };
    struct Level {
        UINT width, height, pitch;
        // Zeros that cost nothing where the memory comes fresh from the system; null while the
        // backend holds the only copy.
        std::unique_ptr<uint8_t, Free> texels;
        bool locked;
        bool whole;    // the current (or last) lock covers the whole level
        bool uploaded; // the backend's copy has been written
    };
    bool DropsCopies() const;
    static void DropCopy(Level& entry);
    // Hands the levels in `mask` (none of them locked) to the backend.
    void UploadLevels(uint32_t mask);
    Texture(Device* device, D3DFORMAT format, UINT texelBytes, DWORD usage, D3DPOOL pool);
    ~Texture() override;

    D3DFORMAT format_;
    UINT texelBytes_;
    DWORD usage_;
    D3DPOOL pool_;
    DWORD lod_ = 0;
    std::vector<Level> levels_;
    uint32_t dirtyLevels_ = 0;
    std::vector<TextureLevel> views_; // the levels as the backend reads them
    TextureId texture_ = 0;
    uint64_t bytes_ = 0; // taken from the device's texture memory
};

} // namespace d3d8
} // namespace platform
