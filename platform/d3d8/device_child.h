// What every object of the device's shares, written once: QueryInterface, which answers the
// object's own interface, those it derives from and IUnknown; and for what a device makes (its
// buffers, textures and surfaces) the reference it holds on the device, GetDevice and, for a
// resource, its priority.
#pragma once

#include "common/ref_counted.h"

#include <d3d8.h>

namespace platform {
namespace d3d8 {

class Device;

// Whether an object of the given interface is also one of `riid`'s (the overload for the most
// derived interface walks down to IUnknown).
inline bool Answers(const IUnknown*, REFIID riid) {
    return riid == IID_IUnknown;
}
inline bool Answers(const IDirect3D8* self, REFIID riid) {
    return riid == IID_IDirect3D8 || Answers(static_cast<const IUnknown*>(self), riid);
}
inline bool Answers(const IDirect3DDevice8* self, REFIID riid) {
    return riid == IID_IDirect3DDevice8 || Answers(static_cast<const IUnknown*>(self), riid);
}
inline bool Answers(const IDirect3DSurface8* self, REFIID riid) {
    return riid == IID_IDirect3DSurface8 || Answers(static_cast<const IUnknown*>(self), riid);
}
inline bool Answers(const IDirect3DResource8* self, REFIID riid) {
    return riid == IID_IDirect3DResource8 || Answers(static_cast<const IUnknown*>(self), riid);
}
inline bool Answers(const IDirect3DBaseTexture8* self, REFIID riid) {
    return riid == IID_IDirect3DBaseTexture8 ||
           Answers(static_cast<const IDirect3DResource8*>(self), riid);
}
inline bool Answers(const IDirect3DTexture8* self, REFIID riid) {
    return riid == IID_IDirect3DTexture8 ||
           Answers(static_cast<const IDirect3DBaseTexture8*>(self), riid);
}
inline bool Answers(const IDirect3DVertexBuffer8* self, REFIID riid) {
    return riid == IID_IDirect3DVertexBuffer8 ||
           Answers(static_cast<const IDirect3DResource8*>(self), riid);
}
inline bool Answers(const IDirect3DIndexBuffer8* self, REFIID riid) {
    return riid == IID_IDirect3DIndexBuffer8 ||
           Answers(static_cast<const IDirect3DResource8*>(self), riid);
}

// QueryInterface of an object whose interface is `Interface`: the object itself, with a
// reference, for any interface it answers; E_NOINTERFACE and null for any other.
template <typename Interface>
HRESULT QueryInterfaceOf(Interface* self, REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    if (!Answers(self, riid)) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Every interface here derives from the next by single inheritance: one address for all.
    self->AddRef();
    *object = self;
    return S_OK;
}

// The device's reference, taken and given back out of line (the device is not complete here).
void HoldDevice(Device* device);
void LetGoDevice(Device* device);
HRESULT HandOutDevice(Device* device, IDirect3DDevice8** out);

// An object a device made: it holds a reference on the device for as long as it lives.
template <typename Interface> class DeviceChild : public RefCounted<Interface> {
  public:
    HRESULT QueryInterface(REFIID riid, void** object) override {
        return QueryInterfaceOf<Interface>(this, riid, object);
    }
    HRESULT GetDevice(IDirect3DDevice8** device) override { return HandOutDevice(device_, device); }

  protected:
    explicit DeviceChild(Device* device) : device_(device) { HoldDevice(device_); }
    ~DeviceChild() override { LetGoDevice(device_); }

    Device* const device_;
};

// A resource: a device child with a priority, which it only keeps (the budget is the device's).
template <typename Interface> class DeviceResource : public DeviceChild<Interface> {
  public:
    DWORD SetPriority(DWORD priority) override {
        const DWORD old = priority_;
        priority_ = priority;
        return old;
    }
    DWORD GetPriority() override { return priority_; }
    void PreLoad() override {}

  protected:
    using DeviceChild<Interface>::DeviceChild;

  private:
    DWORD priority_ = 0;
};

} // namespace d3d8
} // namespace platform
