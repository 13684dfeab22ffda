// DirectInput8Create, the DirectInput object and the predefined data formats.
#include <dinput.h>

#include <new>

#include "dinput/device.h"

// Identifiers of this platform layer's own making; only equality matters.
const GUID IID_IDirectInput8A = {
    0x6a2f0c11, 0x5b3e, 0x4d21, {0x9c, 0x41, 0x2e, 0x77, 0x10, 0x8d, 0x3a, 0x01}};
const GUID GUID_SysKeyboard = {
    0x6a2f0c12, 0x5b3e, 0x4d21, {0x9c, 0x41, 0x2e, 0x77, 0x10, 0x8d, 0x3a, 0x02}};
const GUID GUID_SysMouse = {
    0x6a2f0c13, 0x5b3e, 0x4d21, {0x9c, 0x41, 0x2e, 0x77, 0x10, 0x8d, 0x3a, 0x03}};

// The devices recognise the formats by identity; the records give the sizes of the state each
// one reads.
const DIDATAFORMAT c_dfDIKeyboard = {
    sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), 0, 256, 0, nullptr};
const DIDATAFORMAT c_dfDIMouse = {
    sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), 0, sizeof(DIMOUSESTATE), 0, nullptr};
const DIDATAFORMAT c_dfDIMouse2 = {
    sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), 0, sizeof(DIMOUSESTATE2), 0, nullptr};

namespace {

using platform::dinput::Device;
using platform::dinput::DeviceKind;

class DirectInput final : public platform::RefCounted<IDirectInput8A> {
  public:
    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (!object)
            return E_POINTER;
        if (riid != IID_IDirectInput8A) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        *object = static_cast<IDirectInput8A*>(this);
        return S_OK;
    }
    HRESULT CreateDevice(REFGUID guid, IDirectInputDevice8A** device, LPUNKNOWN outer) override {
        if (!device)
            return DIERR_INVALIDPARAM;
        *device = nullptr;
        if (outer)
            return DIERR_NOAGGREGATION;
        DeviceKind kind;
        if (guid == GUID_SysKeyboard)
            kind = DeviceKind::Keyboard;
        else if (guid == GUID_SysMouse)
            kind = DeviceKind::Mouse;
        else
            return DIERR_DEVICENOTREG;
        Device* created = new (std::nothrow) Device(kind);
        if (!created)
            return DIERR_OUTOFMEMORY;
        *device = created;
        return DI_OK;
    }
};

} // namespace

HRESULT DirectInput8Create(HINSTANCE, DWORD version, REFIID riid, LPVOID* out, LPUNKNOWN outer) {
    if (!out)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (outer)
        return DIERR_NOAGGREGATION;
    if (version < DIRECTINPUT_VERSION)
        return DIERR_OLDDIRECTINPUTVERSION;
    if (version > DIRECTINPUT_VERSION)
        return DIERR_BETADIRECTINPUTVERSION;
    if (riid != IID_IDirectInput8A)
        return DIERR_NOINTERFACE;
    IDirectInput8A* created = new (std::nothrow) DirectInput();
    if (!created)
        return DIERR_OUTOFMEMORY;
    *out = created;
    return DI_OK;
}
