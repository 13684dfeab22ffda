// A forwarding device over a null device of its own: the base of the doubles that watch what the
// system's code asks of a device without a display. A call the double does not override meets
// the program's own device (Direct3D's rules over a backend that draws nothing), so it answers as
// the program's device would. Links with `platform`, which holds the null device.
#pragma once

#include "d3d8_null/null_direct3d.h"
#include "support/forwarding_device.h"

namespace testsupport {

class NullForwardingDevice : public ForwardingDevice {
  public:
    NullForwardingDevice() : ForwardingDevice(platform::d3d8_null::CreateNullDevice(64, 64)) {}
    NullForwardingDevice(const NullForwardingDevice&) = delete;
    NullForwardingDevice& operator=(const NullForwardingDevice&) = delete;
    ~NullForwardingDevice() {
        if (inner)
            inner->Release();
    }
};

} // namespace testsupport
