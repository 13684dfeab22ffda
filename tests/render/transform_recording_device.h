// A device that only records the transforms handed to it, for tests of the camera's arithmetic.
// Every other operation answers E_NOTIMPL.
#pragma once

#include "support/null_device.h"

#include <vector>

class TransformRecordingDevice : public testsupport::NullDevice {
  public:
    struct Call {
        D3DTRANSFORMSTATETYPE state;
        D3DMATRIX matrix;
    };

    std::vector<Call> calls;

    // The last matrix set for `state`, or a zero matrix when none was.
    const D3DMATRIX& Last(D3DTRANSFORMSTATETYPE state) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->state == state)
                return it->matrix;
        static const D3DMATRIX none = {};
        return none;
    }

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override {
        calls.push_back({state, *matrix});
        return S_OK;
    }
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override {
        *matrix = Last(state);
        return S_OK;
    }
};
