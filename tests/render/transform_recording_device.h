// A device without a display that records the transforms handed to it, for tests of the
// camera's arithmetic. Every call goes on to a null device.
#pragma once

#include "support/null_forwarding_device.h"

#include <vector>

class TransformRecordingDevice : public testsupport::NullForwardingDevice {
  public:
    struct Call {
        D3DTRANSFORMSTATETYPE state;
        D3DMATRIX matrix;
    };

    std::vector<Call> calls;

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override {
        calls.push_back({state, *matrix});
        return inner->SetTransform(state, matrix);
    }
};
