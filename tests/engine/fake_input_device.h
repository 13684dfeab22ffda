// A scripted keyboard or mouse for tests of the input logic above the platform devices.
#pragma once

#include <dinput.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

class FakeInputDevice : public IDirectInputDevice8A {
  public:
    explicit FakeInputDevice(size_t stateSize) : state(stateSize, 0) {}

    // What a successful read copies out.
    std::vector<BYTE> state;
    // Results of the next reads, in order; DI_OK once they run out.
    std::deque<HRESULT> readResults;
    HRESULT acquireResult = DI_OK;

    int reads = 0;
    int acquires = 0;
    int unacquires = 0;
    int releases = 0;

    void Press(BYTE code, BYTE value = 0x80) { state[code] = value; }
    void SetMouse(LONG x, LONG y) {
        DIMOUSESTATE2 mouse = {};
        mouse.lX = x;
        mouse.lY = y;
        std::memcpy(state.data(), &mouse, sizeof(mouse));
    }

    HRESULT GetDeviceState(DWORD size, LPVOID data) override {
        ++reads;
        HRESULT result = DI_OK;
        if (!readResults.empty()) {
            result = readResults.front();
            readResults.pop_front();
        }
        if (SUCCEEDED(result))
            std::memcpy(data, state.data(), std::min<size_t>(size, state.size()));
        return result;
    }
    HRESULT Acquire() override {
        ++acquires;
        return acquireResult;
    }
    HRESULT Unacquire() override {
        ++unacquires;
        return DI_OK;
    }
    ULONG Release() override {
        ++releases;
        return 0;
    }
    HRESULT SetDataFormat(LPCDIDATAFORMAT) override { return DI_OK; }
    HRESULT SetCooperativeLevel(HWND, DWORD) override { return DI_OK; }
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
};
