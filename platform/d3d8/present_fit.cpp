#include "d3d8/present_fit.h"

#include <cstdint>

namespace platform {
namespace d3d8 {

WindowRect FitBackBuffer(unsigned backWidth, unsigned backHeight, int windowWidth, int windowHeight,
                         bool keepAspect) {
    WindowRect all{0, 0, windowWidth, windowHeight};
    if (!keepAspect || backWidth == 0 || backHeight == 0 || windowWidth <= 0 || windowHeight <= 0)
        return all;
    const int64_t bw = backWidth, bh = backHeight, ww = windowWidth, wh = windowHeight;
    WindowRect fit = all;
    if (ww * bh <= wh * bw) // the window is narrower: full width, bars above and below
        fit.height = static_cast<int>((2 * ww * bh + bw) / (2 * bw));
    else // wider: full height, bars left and right
        fit.width = static_cast<int>((2 * wh * bw + bh) / (2 * bh));
    fit.x = (windowWidth - fit.width) / 2;
    fit.y = (windowHeight - fit.height) / 2;
    return fit;
}

} // namespace d3d8
} // namespace platform
