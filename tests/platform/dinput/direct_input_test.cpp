#include <gtest/gtest.h>

#include <dinput.h>

namespace {

// Background cooperation needs no window, so these run without a display.
class DirectInputTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(DI_OK, DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                            reinterpret_cast<void**>(&directInput), nullptr));
        ASSERT_NE(nullptr, directInput);
    }
    void TearDown() override {
        if (directInput)
            directInput->Release();
    }

    IDirectInputDevice8A* Create(REFGUID guid) {
        IDirectInputDevice8A* device = nullptr;
        EXPECT_EQ(DI_OK, directInput->CreateDevice(guid, &device, nullptr));
        return device;
    }

    IDirectInput8A* directInput = nullptr;
};

TEST(DirectInputCreateTest, AcceptsOnlyItsOwnVersionAndInterface) {
    const GUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    int notAnObject = 0;
    IUnknown* outer = reinterpret_cast<IUnknown*>(&notAnObject); // only its presence matters
    const struct {
        DWORD version;
        const GUID* iid;
        IUnknown* outer;
        HRESULT result;
    } cases[] = {
        {0x0800, &IID_IDirectInput8A, nullptr, DI_OK},
        {0x0700, &IID_IDirectInput8A, nullptr, DIERR_OLDDIRECTINPUTVERSION},
        {0x0900, &IID_IDirectInput8A, nullptr, DIERR_BETADIRECTINPUTVERSION},
        {0x0800, &other, nullptr, DIERR_NOINTERFACE},
        {0x0800, &IID_IDirectInput8A, outer, DIERR_NOAGGREGATION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.version << " " << c.result);
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(c.result, DirectInput8Create(nullptr, c.version, *c.iid, &object, c.outer));
        if (c.result == DI_OK) {
            ASSERT_NE(nullptr, object);
            EXPECT_EQ(0u, static_cast<IDirectInput8A*>(object)->Release());
        } else {
            EXPECT_EQ(nullptr, object);
        }
    }
    EXPECT_EQ(DIERR_INVALIDPARAM,
              DirectInput8Create(nullptr, 0x0800, IID_IDirectInput8A, nullptr, nullptr));
}

TEST_F(DirectInputTest, CreatesTheSystemKeyboardAndMouseOnly) {
    IDirectInputDevice8A* device = reinterpret_cast<IDirectInputDevice8A*>(1);
    const GUID joystick = {9, 9, 9, {9, 9, 9, 9, 9, 9, 9, 9}};
    EXPECT_EQ(DIERR_DEVICENOTREG, directInput->CreateDevice(joystick, &device, nullptr));
    EXPECT_EQ(nullptr, device);
    EXPECT_EQ(DIERR_INVALIDPARAM, directInput->CreateDevice(GUID_SysMouse, nullptr, nullptr));

    IDirectInputDevice8A* keyboard = Create(GUID_SysKeyboard);
    IDirectInputDevice8A* mouse = Create(GUID_SysMouse);
    ASSERT_NE(nullptr, keyboard);
    ASSERT_NE(nullptr, mouse);
    EXPECT_EQ(2u, keyboard->AddRef());
    EXPECT_EQ(1u, keyboard->Release());
    EXPECT_EQ(0u, keyboard->Release());
    EXPECT_EQ(0u, mouse->Release());
}

TEST_F(DirectInputTest, EachDeviceTakesOnlyItsOwnFormats) {
    IDirectInputDevice8A* keyboard = Create(GUID_SysKeyboard);
    IDirectInputDevice8A* mouse = Create(GUID_SysMouse);
    EXPECT_EQ(DIERR_INVALIDPARAM, keyboard->SetDataFormat(&c_dfDIMouse2));
    EXPECT_EQ(DIERR_INVALIDPARAM, keyboard->SetDataFormat(nullptr));
    EXPECT_EQ(DI_OK, keyboard->SetDataFormat(&c_dfDIKeyboard));
    EXPECT_EQ(DIERR_INVALIDPARAM, mouse->SetDataFormat(&c_dfDIKeyboard));
    EXPECT_EQ(DI_OK, mouse->SetDataFormat(&c_dfDIMouse));
    EXPECT_EQ(DI_OK, mouse->SetDataFormat(&c_dfDIMouse2));
    EXPECT_EQ(256u, c_dfDIKeyboard.dwDataSize);
    EXPECT_EQ(16u, c_dfDIMouse.dwDataSize);
    EXPECT_EQ(20u, c_dfDIMouse2.dwDataSize);
    EXPECT_EQ(20u, sizeof(DIMOUSESTATE2));
    keyboard->Release();
    mouse->Release();
}

TEST_F(DirectInputTest, ExclusiveIsForegroundOnlyAndForegroundNeedsAWindow) {
    IDirectInputDevice8A* keyboard = Create(GUID_SysKeyboard);
    const struct {
        DWORD flags;
        HRESULT result;
    } cases[] = {
        {DISCL_NONEXCLUSIVE | DISCL_BACKGROUND, DI_OK},
        {DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, E_HANDLE}, // no such window
        {DISCL_EXCLUSIVE | DISCL_FOREGROUND, E_HANDLE},
        {DISCL_EXCLUSIVE | DISCL_BACKGROUND, DIERR_UNSUPPORTED},
        {DISCL_NONEXCLUSIVE, DIERR_INVALIDPARAM},
        {DISCL_FOREGROUND, DIERR_INVALIDPARAM},
        {DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, DIERR_INVALIDPARAM},
        {DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_BACKGROUND, DIERR_INVALIDPARAM},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, keyboard->SetCooperativeLevel(nullptr, c.flags)) << c.flags;
    keyboard->Release();
}

TEST_F(DirectInputTest, ReadsOnlyWhileAcquired) {
    IDirectInputDevice8A* keyboard = Create(GUID_SysKeyboard);
    IDirectInputDevice8A* mouse = Create(GUID_SysMouse);
    BYTE keys[256];
    DIMOUSESTATE2 state;

    EXPECT_EQ(DIERR_INVALIDPARAM, keyboard->Acquire()) << "no data format yet";
    ASSERT_EQ(DI_OK, keyboard->SetDataFormat(&c_dfDIKeyboard));
    ASSERT_EQ(DI_OK, mouse->SetDataFormat(&c_dfDIMouse2));
    ASSERT_EQ(DI_OK, keyboard->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND));
    EXPECT_EQ(DIERR_NOTACQUIRED, keyboard->GetDeviceState(sizeof(keys), keys));
    EXPECT_EQ(DIERR_NOTACQUIRED, mouse->GetDeviceState(sizeof(state), &state));

    EXPECT_EQ(DI_OK, keyboard->Acquire());
    EXPECT_EQ(DI_NOEFFECT, keyboard->Acquire());
    EXPECT_EQ(DIERR_ACQUIRED, keyboard->SetDataFormat(&c_dfDIKeyboard));
    EXPECT_EQ(DIERR_INVALIDPARAM, keyboard->GetDeviceState(255, keys));
    EXPECT_EQ(DIERR_INVALIDPARAM, keyboard->GetDeviceState(sizeof(keys), nullptr));
    EXPECT_EQ(DI_OK, keyboard->GetDeviceState(sizeof(keys), keys));

    EXPECT_EQ(DI_OK, mouse->Acquire());
    EXPECT_EQ(DIERR_INVALIDPARAM, mouse->GetDeviceState(sizeof(DIMOUSESTATE), &state));
    EXPECT_EQ(DI_OK, mouse->GetDeviceState(sizeof(state), &state));

    EXPECT_EQ(DI_OK, keyboard->Unacquire());
    EXPECT_EQ(DI_NOEFFECT, keyboard->Unacquire());
    EXPECT_EQ(DIERR_NOTACQUIRED, keyboard->GetDeviceState(sizeof(keys), keys));
    EXPECT_EQ(DI_OK, keyboard->Acquire());
    EXPECT_EQ(DI_OK, keyboard->GetDeviceState(sizeof(keys), keys));

    keyboard->Release();
    mouse->Release();
}

} // namespace
