/*
 * Replays a scene description on a Direct3D 8 device and keeps a log of what the recorded calls
 * returned, together with the final image. DrawScene drives it: it creates the textures, sends the
 * states, clears, hands each draw to DrawOne and copies the back buffer out. One Recorder wraps
 * the calls, so the log grows in call order and the logs and pixels of two devices given the same
 * scene can be compared. A failing call is logged and the rest of the scene still runs where it
 * can.
 */
#include "scene_draw.h"

#include <cstring>

namespace differential {

// Expects the bare tag. An entry of SceneResult::calls also carries an index in its low 24 bits,
// so it has to be shifted right by 24 first; a whole entry falls through to "?".
const char* CallName(uint32_t tag) {
    switch (tag) {
    case kCallCreateTexture:
        return "CreateTexture";
    case kCallLockTexture:
        return "LockRect (texture)";
    case kCallSetTexture:
        return "SetTexture";
    case kCallSetLight:
        return "SetLight";
    case kCallLightEnable:
        return "LightEnable";
    case kCallSetViewport:
        return "SetViewport";
    case kCallClear:
        return "Clear";
    case kCallCreateBuffer:
        return "CreateVertexBuffer/CreateIndexBuffer/Lock";
    case kCallDraw:
        return "Draw";
    case kCallReadBack:
        return "GetBackBuffer/LockRect";
    case kCallSetState:
        return "SetRenderState/SetTextureStageState/SetTransform/SetMaterial";
    default:
        return "?";
    }
}

namespace {

class Recorder {
  public:
    explicit Recorder(SceneResult& result) : result_(result) {}
    // Hands hr straight back so that a call can be logged inside a FAILED or SUCCEEDED test. Both
    // vectors grow by one each time, which keeps calls[i] and results[i] a pair. Draw number 2 is
    // stored as 0x09000002; an index over 24 bits loses its upper part.
    HRESULT operator()(CallTag tag, uint32_t index, HRESULT hr) {
        result_.calls.push_back(static_cast<uint32_t>(tag) << 24 | (index & 0xFFFFFF));
        result_.results.push_back(static_cast<int32_t>(hr));
        return hr;
    }
    // Set calls are many; only a failing one is recorded.
    void State(uint32_t index, HRESULT hr) {
        if (FAILED(hr))
            (*this)(kCallSetState, index, hr);
    }

  private:
    SceneResult& result_;
};

// Scales an 8-bit channel to the given number of bits, rounding to nearest by adding 127 before
// the division. For 5 bits, 128 gives (128 * 31 + 127) / 255 = 16 and 255 gives 31, so full
// intensity stays full.
uint32_t Channel(uint32_t color, int shift, int bits) {
    const uint32_t value = (color >> shift) & 0xFF;
    return (value * ((1u << bits) - 1) + 127) / 255;
}

// A texel of the pattern in 0xAARRGGBB, before conversion to the texture's format.
uint32_t PatternTexel(const TextureDesc& t, UINT level, UINT x, UINT y, UINT w, UINT h) {
    switch (t.pattern) {
    case 0: { // gradient between colors 0 and 1 across, 2 down
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const int a = (t.colors[0] >> shift) & 0xFF, b = (t.colors[1] >> shift) & 0xFF,
                      c = (t.colors[2] >> shift) & 0xFF;
            // Weights run from 0 to 255 and reach 255 on the last texel, hence w - 1: with w = 4
            // the columns get 0, 85, 170 and 255. A level one texel wide would divide by zero, so
            // it takes weight 0.
            const int across = w > 1 ? static_cast<int>(x * 255 / (w - 1)) : 0;
            const int down = h > 1 ? static_cast<int>(y * 255 / (h - 1)) : 0;
            int v = (a * (255 - across) + b * across) / 255;
            v = (v * (255 - down) + c * down) / 255;
            out |= static_cast<uint32_t>(v & 0xFF) << shift;
        }
        // Tints the mip levels differently, which makes the sampled level visible in the image.
        // Level 0 is unchanged; below level 8 the product stays in the low 24 bits, leaving alpha
        // as it was.
        return out ^ (level * 0x00203040u);
    }
    case 1: { // checker of 2x2 blocks
        const UINT cell = ((x / 2) + (y / 2)) & 1;
        return t.colors[cell + (level & 1) * 2];
    }
    default: // bands down the texture
        // With h = 8, row 5 gives 5 * 4 / 8 = 2, the third color; each level shifts the choice by
        // one, and the mask wraps it within four colors.
        return t.colors[(y * 4 / h + level) & 3];
    }
}

void FillLevel(const TextureDesc& t, UINT level, UINT w, UINT h, const D3DLOCKED_RECT& locked) {
    for (UINT y = 0; y < h; ++y) {
        uint8_t* row = static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch;
        for (UINT x = 0; x < w; ++x) {
            const uint32_t c = PatternTexel(t, level, x, y, w, h);
            switch (t.format) {
            case D3DFMT_A8R8G8B8:
            case D3DFMT_X8R8G8B8:
                std::memcpy(row + x * 4, &c, 4);
                break;
            case D3DFMT_A4R4G4B4: {
                const uint16_t v =
                    static_cast<uint16_t>(Channel(c, 24, 4) << 12 | Channel(c, 16, 4) << 8 |
                                          Channel(c, 8, 4) << 4 | Channel(c, 0, 4));
                std::memcpy(row + x * 2, &v, 2);
                break;
            }
            case D3DFMT_R5G6B5: {
                const uint16_t v = static_cast<uint16_t>(Channel(c, 16, 5) << 11 |
                                                         Channel(c, 8, 6) << 5 | Channel(c, 0, 5));
                std::memcpy(row + x * 2, &v, 2);
                break;
            }
            default: { // X1R5G5B5, A1R5G5B5
                // The top bit comes from the top bit of the color's alpha, so alpha of 128 or more
                // sets it. X1R5G5B5 gets the same bit although that format has no alpha.
                const uint16_t v = static_cast<uint16_t>((c >> 31) << 15 | Channel(c, 16, 5) << 10 |
                                                         Channel(c, 8, 5) << 5 | Channel(c, 0, 5));
                std::memcpy(row + x * 2, &v, 2);
                break;
            }
            }
        }
    }
}

// Returns null when creation fails. DrawScene still stores that null so that later textures keep
// their index. The caller owns the returned reference.
IDirect3DTexture8* MakeTexture(IDirect3DDevice8* device, const TextureDesc& t, uint32_t index,
                               Recorder& record) {
    IDirect3DTexture8* texture = nullptr;
    if (FAILED(record(kCallCreateTexture, index,
                      device->CreateTexture(t.width, t.height, t.levels, 0, t.format,
                                            D3DPOOL_MANAGED, &texture))))
        return nullptr;
    // Asks the texture for its count because t.levels may be 0, which requests the full chain.
    const DWORD levels = texture->GetLevelCount();
    for (DWORD level = 0; level < levels; ++level) {
        // A chain goes on until both sides are 1, so the shorter side runs out first: 32 by 4 at
        // level 3 is 4 by 1, not 4 by 0.
        const UINT w = t.width >> level ? t.width >> level : 1;
        const UINT h = t.height >> level ? t.height >> level : 1;
        D3DLOCKED_RECT locked;
        if (FAILED(record(kCallLockTexture, index << 4 | level,
                          texture->LockRect(level, &locked, nullptr, 0))))
            continue;
        FillLevel(t, level, w, h, locked);
        texture->UnlockRect(level);
    }
    return texture;
}

void DrawOne(IDirect3DDevice8* device, const Scene& s, const DrawDesc& d, uint32_t index,
             Recorder& record) {
    const UINT bytes = static_cast<UINT>(d.vertices.size());
    if (d.method == DrawMethod::kUserPointer) {
        record(kCallDraw, index,
               device->DrawPrimitiveUP(d.type, d.primitives, d.vertices.data(), s.stride));
        return;
    }
    IDirect3DVertexBuffer8* vertices = nullptr;
    if (FAILED(record(kCallCreateBuffer, index,
                      device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, s.fvf, D3DPOOL_MANAGED,
                                                 &vertices))))
        return;
    BYTE* data = nullptr;
    if (SUCCEEDED(record(kCallCreateBuffer, index, vertices->Lock(0, bytes, &data, 0)))) {
        std::memcpy(data, d.vertices.data(), bytes);
        vertices->Unlock();
    }
    device->SetStreamSource(0, vertices, s.stride);
    if (d.method == DrawMethod::kVertexBuffer) {
        record(kCallDraw, index, device->DrawPrimitive(d.type, 0, d.primitives));
    } else {
        const bool wide = d.method == DrawMethod::kIndexed32;
        const UINT indexBytes = static_cast<UINT>(d.indices.size()) * (wide ? 4 : 2);
        IDirect3DIndexBuffer8* indices = nullptr;
        if (SUCCEEDED(record(kCallCreateBuffer, index,
                             device->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY,
                                                       wide ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                                       D3DPOOL_MANAGED, &indices)))) {
            if (SUCCEEDED(
                    record(kCallCreateBuffer, index, indices->Lock(0, indexBytes, &data, 0)))) {
                for (size_t i = 0; i < d.indices.size(); ++i) {
                    if (wide) {
                        const uint32_t v = d.indices[i];
                        std::memcpy(data + i * 4, &v, 4);
                    } else {
                        const uint16_t v = static_cast<uint16_t>(d.indices[i]);
                        std::memcpy(data + i * 2, &v, 2);
                    }
                }
                indices->Unlock();
            }
            device->SetIndices(indices, 0);
            record(kCallDraw, index,
                   device->DrawIndexedPrimitive(d.type, 0, d.vertexCount, 0, d.primitives));
            device->SetIndices(nullptr, 0);
            indices->Release();
        }
    }
    // Unbinds before the release, so that the device gives up its own reference and the buffer
    // does not stay bound for the next draw.
    device->SetStreamSource(0, nullptr, 0);
    vertices->Release();
}

} // namespace

void DrawScene(IDirect3DDevice8* device, const Scene& s, SceneResult& result) {
    result = SceneResult();
    Recorder record(result);

    // Start from a full-target viewport and a cleared target.
    D3DVIEWPORT8 full = {0, 0, static_cast<DWORD>(kWidth), static_cast<DWORD>(kHeight), 0.0f, 1.0f};
    // Clear is limited to the viewport, so this must come first, or a viewport left by an earlier
    // scene could leave part of the target uncleared.
    record(kCallSetViewport, 0, device->SetViewport(&full));
    record(kCallClear, 0,
           device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, s.background, 1.0f, 0));

    for (int i = 0; i < kSceneRenderStateCount; ++i)
        record.State(
            kSceneRenderStates[i],
            device->SetRenderState(kSceneRenderStates[i], s.render[kSceneRenderStates[i]]));
    std::vector<IDirect3DTexture8*> textures;
    // Textures are made before the stages are set because stageTexture holds positions in this
    // vector.
    for (size_t i = 0; i < s.textures.size(); ++i)
        textures.push_back(MakeTexture(device, s.textures[i], static_cast<uint32_t>(i), record));
    for (int stage = 0; stage < kStages; ++stage) {
        for (int i = 0; i < kSceneStageStateCount; ++i) {
            const D3DTEXTURESTAGESTATETYPE type = kSceneStageStates[i];
            record.State(0x100 * stage + type,
                         device->SetTextureStageState(stage, type, s.stage[stage][type]));
        }
        IDirect3DTexture8* texture =
            s.hasTexture(stage) ? textures[s.stageTexture[stage]] : nullptr;
        record(kCallSetTexture, stage, device->SetTexture(stage, texture));
        record.State(0x1000 + stage, device->SetTransform(
                                         static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + stage),
                                         &s.textureTransform[stage]));
    }
    record.State(0x2000, device->SetTransform(D3DTS_WORLD, &s.world));
    record.State(0x2001, device->SetTransform(D3DTS_VIEW, &s.view));
    record.State(0x2002, device->SetTransform(D3DTS_PROJECTION, &s.projection));
    record.State(0x2003, device->SetMaterial(&s.material));
    for (int i = 0; i < kLights; ++i) {
        record(kCallSetLight, i, device->SetLight(i, &s.lights[i]));
        record(kCallLightEnable, i, device->LightEnable(i, s.lightEnabled[i]));
    }
    record.State(0x2004, device->SetVertexShader(s.fvf));

    // Set before the scene's own clears, which are therefore confined to it.
    record(kCallSetViewport, 1, device->SetViewport(&s.viewport));
    for (size_t i = 0; i < s.clears.size(); ++i) {
        const ClearDesc& c = s.clears[i];
        // Index 0 belongs to the background clear, so these start at 1. An empty list goes in as
        // count 0 with a null pointer, which clears the whole viewport.
        record(kCallClear, 1 + static_cast<uint32_t>(i),
               device->Clear(static_cast<DWORD>(c.rects.size()),
                             c.rects.empty() ? nullptr : c.rects.data(), c.flags, c.color, c.z, 0));
    }
    device->BeginScene();
    for (size_t i = 0; i < s.draws.size(); ++i)
        DrawOne(device, s, s.draws[i], static_cast<uint32_t>(i), record);
    device->EndScene();

    // Sized up front so that a failed read-back still leaves a full image, all black.
    result.pixels.assign(kWidth * kHeight, 0);
    IDirect3DSurface8* surface = nullptr;
    if (SUCCEEDED(record(kCallReadBack, 0,
                         device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface)))) {
        D3DLOCKED_RECT locked;
        if (SUCCEEDED(
                record(kCallReadBack, 1, surface->LockRect(&locked, nullptr, D3DLOCK_READONLY)))) {
            for (int y = 0; y < kHeight; ++y) {
                const uint8_t* row = static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch;
                for (int x = 0; x < kWidth; ++x) {
                    uint32_t c;
                    std::memcpy(&c, row + x * 4, 4);
                    // The read takes 32-bit pixels; their top byte is alpha or unused and is
                    // dropped, so only color is kept.
                    result.pixels[y * kWidth + x] = c & 0xFFFFFFu;
                }
            }
            surface->UnlockRect();
        }
        surface->Release();
    }

    for (int stage = 0; stage < kStages; ++stage)
        device->SetTexture(stage, nullptr);
    for (IDirect3DTexture8* texture : textures)
        if (texture)
            texture->Release();
}

} // namespace differential
