// A device that records the draw calls it forwards to a real one, so a test can count draws
// while the pixels still come from the real device. It can also report a smaller maximum
// texture width than the real device has, and hold back Present.
#pragma once

#include "support/forwarding_device.h"

#include <vector>

struct DrawCall {
    D3DPRIMITIVETYPE type;
    UINT startVertex;
    UINT primitiveCount;
};

class DrawRecordingDevice : public testsupport::ForwardingDevice {
  public:
    explicit DrawRecordingDevice(IDirect3DDevice8* real) : testsupport::ForwardingDevice(real) {}

    std::vector<DrawCall> draws;
    DWORD maxTextureWidth = 0; // 0 reports the real device's limit.

    HRESULT GetDeviceCaps(D3DCAPS8* caps) override {
        const HRESULT result = inner->GetDeviceCaps(caps);
        if (SUCCEEDED(result) && maxTextureWidth != 0)
            caps->MaxTextureWidth = maxTextureWidth;
        return result;
    }
    // Scenes present at their end; a test that reads the frame back keeps it unpresented.
    bool skipPresent = false;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const void* dirtyRegion) override {
        if (skipPresent)
            return S_OK;
        return inner->Present(sourceRect, destRect, destWindowOverride, dirtyRegion);
    }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT count) override {
        draws.push_back({type, startVertex, count});
        return inner->DrawPrimitive(type, startVertex, count);
    }
};
