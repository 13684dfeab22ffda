// Placing the back buffer in its window: the whole window when windowed; in full screen on a
// display that kept its mode, the back buffer's aspect ratio, centred, the rest for bars.
#include "d3d8/present_fit.h"

#include <gtest/gtest.h>

namespace {

using platform::d3d8::FitBackBuffer;

TEST(PresentFit, KeepsTheAspectRatioOnlyWhenAsked) {
    const struct {
        unsigned bw, bh;
        int ww, wh;
        bool keep;
        int x, y, w, h;
    } cases[] = {
        {800, 600, 798, 579, false, 0, 0, 798, 579},      // windowed: stretched to the client
        {800, 600, 1280, 800, true, 106, 0, 1067, 800},   // 4:3 on 16:10: bars left and right
        {800, 600, 1280, 1024, true, 0, 32, 1280, 960},   // 4:3 on 5:4: bars above and below
        {640, 480, 1920, 1080, true, 240, 0, 1440, 1080}, // 4:3 on 16:9
        {1280, 720, 1024, 768, true, 0, 96, 1024, 576},   // 16:9 on 4:3
        {800, 600, 800, 600, true, 0, 0, 800, 600},       // the mode did change: no bars
        {800, 600, 1600, 1200, true, 0, 0, 1600, 1200},   // an exact multiple
        {800, 600, 0, 0, true, 0, 0, 0, 0},               // a window with no area yet
    };
    for (const auto& c : cases) {
        const auto r = FitBackBuffer(c.bw, c.bh, c.ww, c.wh, c.keep);
        EXPECT_EQ(r.x, c.x) << c.bw << "x" << c.bh << " in " << c.ww << "x" << c.wh;
        EXPECT_EQ(r.y, c.y) << c.bw << "x" << c.bh << " in " << c.ww << "x" << c.wh;
        EXPECT_EQ(r.width, c.w) << c.bw << "x" << c.bh << " in " << c.ww << "x" << c.wh;
        EXPECT_EQ(r.height, c.h) << c.bw << "x" << c.bh << " in " << c.ww << "x" << c.wh;
    }
}

} // namespace
