// Inside platform/dinput only: the system keyboard and the system mouse.
#pragma once

#include <SDL.h>

#include <dinput.h>

#include <cstdint>

#include "common/ref_counted.h"
#include "dinput/event_watch.h"

namespace platform {
namespace dinput {

enum class DeviceKind { Keyboard, Mouse };

class Device final : public RefCounted<IDirectInputDevice8A>, private EventListener {
  public:
    explicit Device(DeviceKind kind);
    ~Device() override;

    HRESULT QueryInterface(REFIID riid, void** object) override;

    HRESULT SetDataFormat(LPCDIDATAFORMAT format) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    HRESULT GetDeviceState(DWORD size, LPVOID data) override;

  private:
    // Lost: the focus went while acquired; the next read reports it once, then the device
    // counts as not acquired.
    enum class State { NotAcquired, Acquired, Lost };

    void OnEvent(const SDL_Event& event) override;
    bool Foreground() const { return (flags_ & DISCL_FOREGROUND) != 0; }
    bool Exclusive() const { return (flags_ & DISCL_EXCLUSIVE) != 0; }
    void ReadKeyboard(BYTE* keys) const;
    void ReadMouse(DWORD size, void* data);
    // Holds the pointer (inside the window, hidden, raw motion) or lets it go; main thread
    // only, never under EventMutex(), since SDL sends events of its own on the way.
    void HoldPointer(bool hold);

    const DeviceKind kind_;
    LPCDIDATAFORMAT format_ = nullptr;
    HWND window_ = nullptr;
    DWORD flags_ = DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;

    // Shared with the event watch, under EventMutex().
    State state_ = State::NotAcquired;
    Uint32 windowId_ = 0; // The SDL window whose focus the acquisition depends on.
    int64_t motionX_ = 0;
    int64_t motionY_ = 0;
    int64_t wheel_ = 0;
    bool rawMotion_ = false; // The host reported raw motion since the device was acquired.
    BYTE buttons_[8] = {};
};

// True while some mouse device holds the pointer.
bool PointerHeld();

} // namespace dinput
} // namespace platform
