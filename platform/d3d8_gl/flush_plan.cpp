#include "d3d8_gl/flush_plan.h"

#include <algorithm>

namespace platform {
namespace d3d8_gl {

namespace {

// Whole triangles, rounded down.
uint64_t Triangles(uint64_t vertices) {
    return vertices / 3 * 3;
}

} // namespace

uint32_t FlushPlan::Room() const {
    uint64_t room = kEvery > sinceFlush_ ? kEvery - sinceFlush_ : 0;
    if (inBigDraw_)
        for (uint64_t point : thirds_)
            if (point > frameDrawn_)
                room = std::min(room, point - frameDrawn_);
    return static_cast<uint32_t>(std::max<uint64_t>(3, (room + 2) / 3 * 3));
}

bool FlushPlan::Drawn(uint32_t vertices) {
    const uint64_t before = frameDrawn_;
    sinceFlush_ += vertices;
    frameDrawn_ += vertices;
    bool due = sinceFlush_ >= kEvery;
    // A point counts once it is reached; 0 is no point.
    const auto reached = [&](uint64_t point) { return point > before && point <= frameDrawn_; };
    drawLeft_ -= std::min(drawLeft_, vertices);
    const bool bigDrawDue =
        inBigDraw_ && (reached(thirds_[0]) || reached(thirds_[1]) || drawLeft_ == 0);
    due = due || reached(early_) || bigDrawDue;
    if (drawLeft_ == 0)
        inBigDraw_ = false;
    if (due)
        sinceFlush_ = 0;
    return due;
}

void FlushPlan::EndFrame() {
    early_ = thirds_[0] = thirds_[1] = 0;
    inBigDraw_ = false;
    if (parts_ && frameDrawn_ >= kSmallFrame) {
        early_ = Triangles(frameDrawn_ / 10);
        thirds_[0] = Triangles(frameDrawn_ / 3);
        thirds_[1] = Triangles(frameDrawn_ * 2 / 3);
    }
    frameDrawn_ = 0;
}

} // namespace d3d8_gl
} // namespace platform
