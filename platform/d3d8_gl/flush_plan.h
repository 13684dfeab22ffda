// When a frame's triangles go to the rasteriser. A software renderer sets up and sorts
// triangles into screen tiles on the thread that calls GL, and its other threads rasterise only
// what has been flushed to them: until a frame's first flush they wait, and at Present the
// calling thread waits for them. Each flush also costs them a pause, as all of them finish one
// part before any starts the next. So a frame is handed over in few parts, by its count of
// triangles, taken from the frame before it:
// - after the draw that reaches a tenth of the frame: the draws a frame starts with are often
//   few triangles over many pixels (a sky behind everything), to be rasterised while the rest
//   is set up;
// - inside a draw of at least a third of the frame, at the frame's thirds, and at its end, so
//   that one big mesh is rasterised in parts while its later triangles and the rest of the frame
//   are set up;
// - and every so many triangles whatever the frame, which keeps each part of a heavy frame
//   small (on llvmpipe that took a third off the cost of setting up a big frame). The count
//   runs on across frames, but starts again at a read-back of the target.
// Only a triangle list can be split, so counts are of vertices and a part is whole triangles.
// The parts pay only where the rasteriser's threads find a core free to run beside the calling
// thread: on a loaded machine each part costs context switches and gains no frames, and the
// frame is handed over only every so many triangles (measured beside a peer on a loaded
// machine: the title's CPU per frame 0.89 times, its frames per second 1.21 times, with parts
// only where free; on two otherwise idle cores the parts kept the main scene's frame rate). The
// backend says how many cores are free, as measured while it runs (spare_cores.h), and only for a
// software rasteriser.
#pragma once

#include <cstdint>

namespace platform {
namespace d3d8_gl {

class FlushPlan {
  public:
    // Vertices after which a flush is due whatever the frame.
    static const uint32_t kEvery = 3 * 20000;
    // A frame of fewer vertices costs too little to set up to gain from parts.
    static const uint32_t kSmallFrame = 3 * 2000;

    // Parts are planned from kPartsFrom cores free (the calling thread and one for the
    // rasteriser), and kept down to kPartsUntil, so that a figure near the line does not
    // switch them every measure.
    static constexpr double kPartsFrom = 2.0;
    static constexpr double kPartsUntil = 1.5;
    // The cores free for this process; 0 for a renderer that does not rasterise on the CPU.
    // Takes effect from the next frame.
    void SetSpareCores(double cores) {
        parts_ = parts_ ? cores >= kPartsUntil : cores >= kPartsFrom;
    }
    bool Parts() const { return parts_; }

    // A draw of `vertices` in all begins; Room and Drawn count its parts.
    void BeginDraw(uint32_t vertices) {
        // A big draw is a third of the frame or more; without a plan there is none.
        inBigDraw_ = thirds_[0] != 0 && vertices >= thirds_[0];
        drawLeft_ = vertices;
    }
    // Vertices that may be drawn before the draw must be split: whole triangles, at least one.
    uint32_t Room() const;
    // Counts vertices drawn; true when a flush is due now.
    bool Drawn(uint32_t vertices);
    // The frame ends: the parts of the next frame follow from this one's count.
    void EndFrame();
    // A read-back of the target waited for everything drawn: the count since the last flush
    // starts again, so that where the flushes of what is drawn next fall does not depend on
    // what was drawn before it (on softpipe a flush between blended draws can move a pixel).
    void HandedOver() { sinceFlush_ = 0; }

  private:
    uint32_t sinceFlush_ = 0; // since the last flush or read-back, across frames
    uint64_t frameDrawn_ = 0; // vertices drawn in this frame
    uint64_t early_ = 0;      // the early point, flushed at the end of the draw reaching it
    uint64_t thirds_[2] = {}; // the points that split a big draw
    bool inBigDraw_ = false;
    bool parts_ = true;
    uint32_t drawLeft_ = 0; // of the draw begun
};

} // namespace d3d8_gl
} // namespace platform
