// The limits the program's device has on this host, as far as they decide whether a texture
// loads, for the checker's device to take: its verdict on an image is then the program's.
#pragma once

#include "d3d8_null/null_direct3d.h"

namespace modelcheck {

// The memory is the host's, as the program's device reports it (the machine's physical memory,
// or less under an address-space or data limit), so that the device's texture budget follows
// from it by the same rule, QUORVANE_TEXTURE_MEMORY_MB included.
//
// The largest side is the largest any texture read from a file can have: the image reader
// refuses a longer side before any device is asked. The program's device reports its driver's
// largest side, which takes a display to learn; the drivers it runs on (desktop OpenGL 3.3 ones
// and the software one) offer at least this much, so the reader's limit is the one that binds.
// On a driver offering less, the program would refuse a side between the two that the checker
// takes.
platform::d3d8_null::NullLimits ProgramDeviceLimits();

} // namespace modelcheck
