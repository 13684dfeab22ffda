// The four slots' views: the demo's own models fit the slots they are loaded into; bounds too
// large, too small or in the wrong place do not, for the reason the slot gives; a suggested
// scale always fits, and so does the placement the converter's fit gives, for any bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "check_test_support.h"
#include "model_check.h"
#include "slot_view.h"

namespace checktest {
namespace {

using modelcheck::Bounds;
using modelcheck::Slot;

Bounds Box(float x0, float y0, float z0, float x1, float y1, float z1) {
    Bounds b;
    b.Add(x0, y0, z0);
    b.Add(x1, y1, z1);
    return b;
}

TEST(SlotView, TheDemosOwnModelsFitTheirSlots) {
    const std::string data = std::string(QUORVANE_RUN_DIR) + "/data/objects/";
    const struct {
        const char* file;
        Slot slot;
    } cases[] = {{"qvn/qvn.txt", Slot::Title},
                 {"level/level.txt", Slot::Level},
                 {"skybox/skybox.txt", Slot::Sky},
                 {"cloud box/cloud box.txt", Slot::Clouds}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const modelcheck::ModelCheck check = modelcheck::CheckModel(data + c.file);
        EXPECT_TRUE(check.loads);
        ASSERT_TRUE(check.slotKnown);
        EXPECT_EQ(check.slot, c.slot);
        std::string why;
        EXPECT_TRUE(modelcheck::Fits(c.slot, check.bounds, &why)) << why;
    }
}

TEST(SlotView, BoundsThatDoNotFitSayWhy) {
    const struct {
        Slot slot;
        Bounds bounds;
        const char* why;
    } cases[] = {
        {Slot::Title, Box(-30, -30, -5, 30, 30, 5), "leaves the title camera's view"},
        {Slot::Title, Box(-0.01f, 0.99f, -0.01f, 0.01f, 1.01f, 0.01f), "covers only"},
        {Slot::Title, Box(10, 0, 10, 11, 1, 11), "leaves the title camera's view"},
        {Slot::Level, Box(10, 0, 10, 20, 3, 20), "outside its footprint"},
        {Slot::Level, Box(-10, 3, -10, 10, 5, 10), "above the camera's height"},
        {Slot::Level, Box(-2000, 0, -2000, 2000, 5, 2000), "beyond the far plane"},
        {Slot::Sky, Box(-1, -1, -1, 1, 1, 1), "does not enclose"},
        {Slot::Sky, Box(-800, -800, -800, 800, 800, 800), "beyond the far plane"},
        {Slot::Clouds, Box(-10, -2, -10, 10, 2, 10), "does not keep"},
        {Slot::Clouds, Box(-700, -700, -700, 700, 700, 700), "beyond the far plane"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(modelcheck::Info(c.slot).option) + ": " + c.why);
        std::string why;
        EXPECT_FALSE(modelcheck::Fits(c.slot, c.bounds, &why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

TEST(SlotView, ASuggestedScaleAndAFitPlacementAlwaysFit) {
    const struct {
        Bounds bounds;
        bool flat; // no placement makes it enclose the camera, as a box must
    } shapes[] = {
        {Box(-30, -30, -5, 30, 30, 5), false},                // a sample model, 60 across
        {Box(-0.01f, 0, -0.01f, 0.01f, 0.02f, 0.01f), false}, // tiny
        {Box(100, 100, 100, 140, 120, 160), false},           // far off the origin
        {Box(-1, -1, -1, 1, 1, 1), false},                    // a unit cube
        {Box(-5000, -1, -5000, 5000, 1, 5000), true},         // a huge flat plane
        {Box(0, 0, 0, 2, 2, 0), true},                        // a quad with no depth
    };
    for (Slot slot : modelcheck::kSlots) {
        for (const auto& shape : shapes) {
            const Bounds& b = shape.bounds;
            SCOPED_TRACE(std::string(modelcheck::Info(slot).option) + " " +
                         std::to_string(b.min[0]) + ".." + std::to_string(b.max[0]));
            float scale = 0;
            if (modelcheck::SuggestedScale(slot, b, &scale)) {
                EXPECT_TRUE(modelcheck::Fits(slot, b.Placed(scale)));
            }
            modelcheck::Placement p;
            const bool box = slot == Slot::Sky || slot == Slot::Clouds;
            const bool placed = modelcheck::FitPlacement(slot, b, &p);
            EXPECT_EQ(placed, !(box && shape.flat));
            std::string why;
            if (placed) {
                EXPECT_TRUE(modelcheck::Fits(slot, b.Placed(p.scale, p.dx, p.dy, p.dz), &why))
                    << why;
            }
        }
    }
}

TEST(SlotView, FitPlacementCentresEachSlotOnItsOwnPoint) {
    const Bounds b = Box(100, 100, 100, 140, 120, 160);
    modelcheck::Placement p;
    ASSERT_TRUE(modelcheck::FitPlacement(Slot::Title, b, &p));
    Bounds placed = b.Placed(p.scale, p.dx, p.dy, p.dz);
    EXPECT_NEAR(placed.Centre(0), 0, 1e-3);
    EXPECT_NEAR(placed.Centre(1), 1, 1e-3); // the title camera's target
    EXPECT_NEAR(placed.Centre(2), 0, 1e-3);
    ASSERT_TRUE(modelcheck::FitPlacement(Slot::Level, b, &p));
    placed = b.Placed(p.scale, p.dx, p.dy, p.dz);
    EXPECT_NEAR(placed.min[1], 0, 1e-3); // standing on y = 0
    EXPECT_NEAR(placed.Centre(0), 0, 1e-3);
    ASSERT_TRUE(modelcheck::FitPlacement(Slot::Sky, b, &p));
    placed = b.Placed(p.scale, p.dx, p.dy, p.dz);
    EXPECT_NEAR(placed.Centre(1), 0, 1e-2);
}

TEST(SlotView, TheSlotOfAPathIsTakenFromItsLastTwoParts) {
    const struct {
        const char* path;
        bool known;
        Slot slot;
    } cases[] = {
        {"data\\objects\\qvn\\qvn.txt", true, Slot::Title},
        {"build/run/data/objects/QVN/qvn.TXT", true, Slot::Title},
        {"level/level.txt", true, Slot::Level},
        {"/x/skybox/skybox.txt", true, Slot::Sky},
        {"data/objects/cloud box/cloud box.txt", true, Slot::Clouds},
        {"data/objects/myqvn/qvn.txt", false, Slot::Title},
        {"qvn.txt", false, Slot::Title},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Slot slot = Slot::Title;
        EXPECT_EQ(modelcheck::SlotOfPath(c.path, &slot), c.known);
        if (c.known) {
            EXPECT_EQ(slot, c.slot);
        }
    }
}

} // namespace
} // namespace checktest
