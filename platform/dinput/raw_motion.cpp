#include "dinput/raw_motion.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/extensions/XInput2.h>
#endif

#include <cmath>

namespace platform {
namespace dinput {

bool RawMotionOf(const SDL_Event& event, int64_t* dx, int64_t* dy) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    // The cookie's data is there only while SDL hands the event on, which is when the event
    // watch sees it.
    if (x.type != GenericEvent || x.xcookie.evtype != XI_RawMotion || !x.xcookie.data)
        return false;
    const auto* raw = static_cast<const XIRawEvent*>(x.xcookie.data);
    // The values are those of the axes set in the mask, in order: x is axis 0, y axis 1.
    const double* value = raw->raw_values;
    double motion[2] = {0.0, 0.0};
    for (int axis = 0; axis < 2 && axis < raw->valuators.mask_len * 8; ++axis)
        if (XIMaskIsSet(raw->valuators.mask, axis))
            motion[axis] = *value++;
    *dx = std::llround(motion[0]);
    *dy = std::llround(motion[1]);
    return true;
#else
    (void)event;
    (void)dx;
    (void)dy;
    return false;
#endif
}

} // namespace dinput
} // namespace platform
