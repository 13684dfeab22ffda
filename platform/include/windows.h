// The Win32 umbrella header of the platform layer: types, windows and messages, process
// services (clocks, current directory), GDI and the multimedia clock.
#pragma once

#include "windef.h"
#include "winbase.h"
#include "winuser.h"
#include "wingdi.h"
#include "mmsystem.h"
