#include "dinput/device.h"

#include <cstring>
#include <limits>

#include "dinput/key_map.h"
#include "dinput/raw_motion.h"
#include "win32/sdl_window.h"

namespace platform {
namespace dinput {

namespace {

// One notch of the wheel, in the units the wheel axis reports.
const int64_t kWheelNotch = 120;

// SDL numbers the buttons left, middle, right, X1, X2, ...; the mouse state lists left,
// right, middle, X1, X2, ...
int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return sdlButton >= 4 && sdlButton <= 8 ? sdlButton - 1 : -1;
    }
}

// The mouse device that holds the pointer; SDL's relative mode is one for the process.
const Device* pointerHolder = nullptr;

LONG Clamp(int64_t value) {
    if (value > std::numeric_limits<LONG>::max())
        return std::numeric_limits<LONG>::max();
    if (value < std::numeric_limits<LONG>::min())
        return std::numeric_limits<LONG>::min();
    return static_cast<LONG>(value);
}

} // namespace

Device::Device(DeviceKind kind) : kind_(kind) {
    AddEventListener(this);
}

Device::~Device() {
    HoldPointer(false);
    RemoveEventListener(this);
}

bool PointerHeld() {
    return pointerHolder != nullptr;
}

// An exclusive mouse has the pointer to itself: SDL's relative mode keeps it inside the window,
// hides it and reports the device's own motion (XInput2 raw motion on X11, relative pointer
// motion on Wayland).
void Device::HoldPointer(bool hold) {
    if (hold == (pointerHolder == this) || (hold && pointerHolder))
        return;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    if (SDL_SetRelativeMouseMode(hold ? SDL_TRUE : SDL_FALSE) != 0 && hold)
        return; // No relative mode here: the pointer's motion it is.
    pointerHolder = hold ? this : nullptr;
}

HRESULT Device::QueryInterface(REFIID, void** object) {
    if (object)
        *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT Device::SetDataFormat(LPCDIDATAFORMAT format) {
    const bool known = kind_ == DeviceKind::Keyboard
                           ? format == &c_dfDIKeyboard
                           : (format == &c_dfDIMouse || format == &c_dfDIMouse2);
    if (!known)
        return DIERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(EventMutex());
    if (state_ == State::Acquired)
        return DIERR_ACQUIRED;
    format_ = format;
    return DI_OK;
}

HRESULT Device::SetCooperativeLevel(HWND window, DWORD flags) {
    const DWORD access = flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
    const DWORD scope = flags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
    if ((access != DISCL_EXCLUSIVE && access != DISCL_NONEXCLUSIVE) ||
        (scope != DISCL_FOREGROUND && scope != DISCL_BACKGROUND))
        return DIERR_INVALIDPARAM;
    // Exclusive access is a foreground device's: the exclusive mouse holds the pointer while it
    // is acquired (HoldPointer); the exclusive keyboard reads as the non-exclusive one (the
    // system keys are not withheld from the desktop).
    if (access == DISCL_EXCLUSIVE && scope == DISCL_BACKGROUND)
        return DIERR_UNSUPPORTED;
    if (scope == DISCL_FOREGROUND && !SdlWindowOf(window))
        return E_HANDLE;
    std::lock_guard<std::mutex> lock(EventMutex());
    if (state_ == State::Acquired)
        return DIERR_ACQUIRED;
    window_ = window;
    flags_ = flags;
    return DI_OK;
}

HRESULT Device::Acquire() {
    if (!format_)
        return DIERR_INVALIDPARAM;
    Uint32 windowId = 0;
    if (Foreground()) {
        if (!WindowHasKeyboardFocus(window_))
            return DIERR_OTHERAPPHASPRIO;
        windowId = SDL_GetWindowID(SdlWindowOf(window_));
    }
    Uint32 pressed = 0;
    if (kind_ == DeviceKind::Mouse)
        pressed = SDL_GetMouseState(nullptr, nullptr);

    {
        std::lock_guard<std::mutex> lock(EventMutex());
        if (state_ == State::Acquired)
            return DI_NOEFFECT;
        state_ = State::Acquired;
        windowId_ = windowId;
        // Motion made while the device was not ours belongs to whoever had it.
        motionX_ = motionY_ = wheel_ = 0;
        rawMotion_ = false;
        for (Uint8 button = 1; button <= 8; ++button) {
            const int index = ButtonIndex(button);
            if (index >= 0)
                buttons_[index] = (pressed & SDL_BUTTON(button)) ? 0x80 : 0;
        }
    }
    if (kind_ == DeviceKind::Mouse && Exclusive())
        HoldPointer(true);
    return DI_OK;
}

HRESULT Device::Unacquire() {
    HoldPointer(false);
    std::lock_guard<std::mutex> lock(EventMutex());
    if (state_ != State::Acquired) {
        state_ = State::NotAcquired;
        return DI_NOEFFECT;
    }
    state_ = State::NotAcquired;
    return DI_OK;
}

HRESULT Device::GetDeviceState(DWORD size, LPVOID data) {
    if (!data || !format_ || size != format_->dwDataSize)
        return DIERR_INVALIDPARAM;
    const bool focused = !Foreground() || WindowHasKeyboardFocus(window_);

    HRESULT result = DI_OK;
    {
        std::lock_guard<std::mutex> lock(EventMutex());
        if (state_ == State::Acquired && !focused)
            state_ = State::Lost;
        if (state_ == State::Lost) {
            state_ = State::NotAcquired;
            result = DIERR_INPUTLOST;
        } else if (state_ == State::NotAcquired) {
            result = DIERR_NOTACQUIRED;
        } else if (kind_ == DeviceKind::Keyboard) {
            ReadKeyboard(static_cast<BYTE*>(data));
        } else {
            ReadMouse(size, data);
        }
    }
    if (FAILED(result))
        HoldPointer(false);
    return result;
}

void Device::ReadKeyboard(BYTE* keys) const {
    // SDL releases every key when the focus goes and, when it returns, marks down only the
    // keys that are down then, so nothing held across a focus change sticks.
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    FillKeyArray(state, count, keys);
}

void Device::ReadMouse(DWORD size, void* data) {
    DIMOUSESTATE2 state;
    state.lX = Clamp(motionX_);
    state.lY = Clamp(motionY_);
    state.lZ = Clamp(wheel_);
    std::memcpy(state.rgbButtons, buttons_, sizeof(state.rgbButtons));
    motionX_ = motionY_ = wheel_ = 0;
    // The smaller format is the same record with four buttons.
    std::memcpy(data, &state, size);
}

void Device::OnEvent(const SDL_Event& event) {
    if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && state_ == State::Acquired &&
            Foreground() && event.window.windowID == windowId_)
            state_ = State::Lost;
        return;
    }
    if (kind_ != DeviceKind::Mouse || state_ != State::Acquired)
        return;
    int64_t dx = 0, dy = 0;
    if (RawMotionOf(event, &dx, &dy)) {
        // The device's own motion, unbounded: from the first such event on, the pointer's
        // motion (which stops at the screen's edge, and comes after this event) is not counted.
        rawMotion_ = true;
        motionX_ += dx;
        motionY_ += dy;
        return;
    }
    switch (event.type) {
    case SDL_MOUSEMOTION:
        if (rawMotion_)
            break;
        motionX_ += event.motion.xrel;
        motionY_ += event.motion.yrel;
        break;
    case SDL_MOUSEWHEEL: {
        const int64_t sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        wheel_ += sign * event.wheel.y * kWheelNotch;
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int index = ButtonIndex(event.button.button);
        if (index >= 0)
            buttons_[index] = event.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0;
        break;
    }
    default:
        break;
    }
}

} // namespace dinput
} // namespace platform
