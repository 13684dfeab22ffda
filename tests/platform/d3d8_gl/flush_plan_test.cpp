// Where a frame is handed to the rasteriser: in the first frame only every so many triangles;
// then after the draw that reaches a tenth of the frame before's triangles, and at its thirds
// inside a draw of a third or more and at that draw's end; never inside a triangle; and a draw
// that cannot be split flushes once, after it, for all the points it passes.
#include "d3d8_gl/flush_plan.h"
#include "d3d8_gl/gl_profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using platform::d3d8_gl::FlushPlan;

// Draws a frame of `draws` (vertices each) as the backend does, a draw split at Room() when
// `split`, and returns the frame's vertex counts at which a flush fell. Ends the frame.
std::vector<uint64_t> Frame(FlushPlan& plan, const std::vector<uint32_t>& draws,
                            bool split = true) {
    std::vector<uint64_t> flushes;
    uint64_t drawn = 0;
    for (uint32_t draw : draws) {
        plan.BeginDraw(draw);
        while (draw > 0) {
            const uint32_t room = plan.Room();
            EXPECT_EQ(room % 3, 0u) << "whole triangles";
            EXPECT_GE(room, 3u);
            const uint32_t part = split ? std::min(draw, room) : draw;
            draw -= part;
            drawn += part;
            if (plan.Drawn(part))
                flushes.push_back(drawn);
        }
    }
    plan.EndFrame();
    return flushes;
}

TEST(FlushPlan, HandsAFrameOverAtSharesOfTheFrameBefore) {
    const struct {
        const char* name;
        std::vector<uint32_t> draws;  // vertices
        std::vector<uint64_t> second; // where the second frame flushes
    } cases[] = {
        // One big mesh and a few small draws (9,542 triangles): split at its thirds and
        // flushed at its end, the tenth within the first part.
        {"one big mesh", {25710, 2862, 6, 6, 42}, {9540, 19083, 25710}},
        // A few triangles first, then a big draw: the draw that reaches the tenth flushes
        // whole, and the big one is split at the thirds.
        {"small draws first", {24, 3354, 300, 26000}, {3378, 9891, 19785, 29678}},
        // Only a draw of a third of the frame or more is split, and only it flushes at the
        // thirds and at its end: ten draws of a tenth each flush once, at the end of the first.
        {"no big draw", std::vector<uint32_t>(10, 3000), {3000}},
        // 2,000 triangles is the smallest frame with parts; one fewer has none. Points fall
        // on whole triangles.
        {"smallest with parts", {6000}, {1998, 3999, 6000}},
        {"too small", {5997}, {}},
        // A heavy frame also flushes every 20,000 triangles, counted from the last flush.
        {"heavy", {3 * 100000}, {60000, 99999, 159999, 199998, 259998, 300000}},
    };
    for (const auto& c : cases) {
        FlushPlan plan;
        uint64_t total = 0;
        for (uint32_t d : c.draws)
            total += d;
        std::vector<uint64_t> every;
        for (uint64_t at = FlushPlan::kEvery; at <= total; at += FlushPlan::kEvery)
            every.push_back(at);
        EXPECT_EQ(Frame(plan, c.draws), every) << c.name << ": the first frame has no parts";
        EXPECT_EQ(Frame(plan, c.draws), c.second) << c.name;
    }
}

TEST(FlushPlan, ADrawThatCannotBeSplitFlushesOnceAfterThePointsItPasses) {
    FlushPlan plan;
    Frame(plan, {30000});
    // Points at 3,000, 9,999 and 19,998: a draw from 1,500 to 16,500 passes the first two.
    EXPECT_EQ(Frame(plan, {1500, 15000, 13500}, false), (std::vector<uint64_t>{16500, 30000}));
}

TEST(FlushPlan, ThePartsFollowTheFrameBefore) {
    FlushPlan plan;
    Frame(plan, {30000});
    // Planned for 30,000 vertices: a frame of 3,000 reaches the tenth only.
    EXPECT_EQ(Frame(plan, {3000}), (std::vector<uint64_t>{3000}));
    // That frame was small: the next one has no parts, and the one after has them again.
    EXPECT_EQ(Frame(plan, {30000}), std::vector<uint64_t>{});
    EXPECT_EQ(Frame(plan, {30000}), (std::vector<uint64_t>{9999, 19998, 30000}));
}

TEST(FlushPlan, PlansPartsOnlyWithCoresFreeForTheRasteriser) {
    // With too few cores free, a frame is handed over only every so many triangles; the plan
    // keeps its parts down to a little below the figure that brings them, so that a measure
    // near the line does not switch them every time.
    const struct {
        const char* name;
        std::vector<double> measures; // cores free, one measure after another
        bool parts;
    } cases[] = {
        {"many free", {14.0}, true},
        {"two idle cores", {2.0}, true},
        {"a loaded machine", {0.6}, false},
        {"not a software rasteriser", {0.0}, false},
        {"loaded, then free again", {1.0, 2.0}, true},
        {"just below the line, from parts", {1.6}, true},
        {"just below the line, from none", {1.0, 1.6}, false},
        {"below the lower line", {1.4}, false},
    };
    for (const auto& c : cases) {
        FlushPlan plan;
        for (double cores : c.measures)
            plan.SetSpareCores(cores);
        EXPECT_EQ(plan.Parts(), c.parts) << c.name;
        Frame(plan, {30000});
        // Without parts only the flush every 20,000 triangles, counted on from the frame before.
        const std::vector<uint64_t> planned = {9999, 19998, 30000}, every = {30000};
        EXPECT_EQ(Frame(plan, {30000}), c.parts ? planned : every) << c.name;
    }
}

// The count towards the flush every so many triangles runs on across frames but starts again
// at a read-back, which waited for everything drawn: what is drawn after a read-back is
// flushed where it would be on a new device.
TEST(FlushPlan, TheCountTowardsTheNextFlushStartsAgainAtAReadBack) {
    const struct {
        const char* name;
        bool readBack; // else the frame ends
        uint32_t room; // of the next draw
    } cases[] = {{"a read-back", true, FlushPlan::kEvery}, {"a frame's end", false, 6}};
    const uint32_t every = FlushPlan::kEvery;
    for (const auto& c : cases) {
        FlushPlan plan;
        plan.SetSpareCores(0.0); // no parts: only the flush every so many triangles
        plan.BeginDraw(every - 6);
        EXPECT_FALSE(plan.Drawn(every - 6)) << c.name;
        if (c.readBack)
            plan.HandedOver();
        else
            plan.EndFrame();
        plan.BeginDraw(300);
        EXPECT_EQ(plan.Room(), c.room) << c.name;
    }
}

TEST(FlushPlan, SoftwareRasterisersAreKnownByTheirRendererString) {
    EXPECT_TRUE(platform::d3d8_gl::SoftwareRasteriser("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(platform::d3d8_gl::SoftwareRasteriser("softpipe"));
    EXPECT_FALSE(platform::d3d8_gl::SoftwareRasteriser("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
    EXPECT_FALSE(platform::d3d8_gl::SoftwareRasteriser(""));
    EXPECT_FALSE(platform::d3d8_gl::SoftwareRasteriser(nullptr));
}

} // namespace
