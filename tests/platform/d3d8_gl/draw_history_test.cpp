// What a device drew before a read-back of its back buffer does not change what it draws after
// it: blended layers drawn after nearly the triangles after which the flush plan flushes, and a
// read-back, come out pixel for pixel as on a new device.
// Where a frame's flushes fall shows on softpipe, which keeps blended pixels finer than the
// target holds them until a flush (a flush between two layers moves some pixels by one step),
// so the test draws there; on other rasterisers it holds all the same.
#include "platform/d3d8/d3d8_fixture.h"
#include "d3d8_gl/flush_plan.h"

#include <cstdlib>
#include <ios>
#include <string>
#include <vector>

namespace d3d8test {
namespace {

const int kLayers = 8;

class DrawHistoryTest : public DeviceTest {
  protected:
    // softpipe, and no parts whatever cores this machine has free: only the flush every so
    // many triangles.
    void SetUp() override {
        SaveEnv("GALLIUM_DRIVER", gallium_);
        setenv("GALLIUM_DRIVER", "softpipe", 1);
        setenv("QUORVANE_FLUSH_PARTS", "0", 1);
        DeviceTest::SetUp();
    }
    void TearDown() override {
        DeviceTest::TearDown();
        unsetenv("QUORVANE_FLUSH_PARTS");
        if (gallium_.empty())
            unsetenv("GALLIUM_DRIVER");
        else
            setenv("GALLIUM_DRIVER", gallium_.c_str(), 1);
    }
    static void SaveEnv(const char* name, std::string& into) {
        const char* value = std::getenv(name);
        into = value ? value : "";
    }

    // A frame of `vertices` in degenerate triangles (each on one point: nothing is drawn).
    void DrawUnseen(UINT vertices) {
        const std::vector<PretransformedVertex> points(
            vertices, PretransformedVertex{10.0f, 10.0f, 0.5f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f});
        device_->BeginScene();
        ASSERT_EQ(device_->SetVertexShader(kPretransformedFvf), D3D_OK);
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, vertices / 3, points.data(),
                                           sizeof(PretransformedVertex)),
                  D3D_OK);
        device_->EndScene();
    }

    // Layers of quads over the whole target, each its own draw, blended by their alpha, each
    // with a gradient across it so that the layers meet at many values.
    void DrawLayers() {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040, 1.0f, 0);
        device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device_->BeginScene();
        ASSERT_EQ(device_->SetVertexShader(kPretransformedFvf), D3D_OK);
        const float w = float(kWidth), h = float(kHeight);
        for (int k = 0; k < kLayers; ++k) {
            const D3DCOLOR a = D3DCOLOR_ARGB(0x50 + 20 * k, 37 * k, 255 - 29 * k, 91 * k & 0xFF);
            const D3DCOLOR b = D3DCOLOR_ARGB(0xC0 - 13 * k, 255 - 31 * k, 61 * k & 0xFF, 200);
            const PretransformedVertex quad[6] = {
                {-0.5f, -0.5f, 0.5f, 1.0f, a, 0.0f, 0.0f},
                {w - 0.5f, -0.5f, 0.5f, 1.0f, b, 0.0f, 0.0f},
                {w - 0.5f, h - 0.5f, 0.5f, 1.0f, a, 0.0f, 0.0f},
                {-0.5f, -0.5f, 0.5f, 1.0f, a, 0.0f, 0.0f},
                {w - 0.5f, h - 0.5f, 0.5f, 1.0f, a, 0.0f, 0.0f},
                {-0.5f, h - 0.5f, 0.5f, 1.0f, b, 0.0f, 0.0f},
            };
            ASSERT_EQ(
                device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(PretransformedVertex)),
                D3D_OK);
        }
        device_->EndScene();
    }

    std::vector<D3DCOLOR> Pixels() {
        std::vector<D3DCOLOR> pixels;
        for (int y = 0; y < int(kHeight); ++y)
            for (int x = 0; x < int(kWidth); ++x)
                pixels.push_back(Pixel(x, y) & 0xFFFFFFu);
        return pixels;
    }

    std::string gallium_;
};

TEST_F(DrawHistoryTest, WhatFollowsAReadBackDrawsAsOnANewDevice) {
    DrawLayers();
    const std::vector<D3DCOLOR> fresh = Pixels();
    // Two triangles short of the flush every so many triangles, in a frame of its own or in
    // the frame of the layers.
    const struct {
        const char* name;
        bool present;
    } befores[] = {{"a frame presented", true}, {"the same frame", false}};
    for (const auto& c : befores) {
        ReleaseDevice();
        Open(DeviceKind::kGl, false);
        DrawUnseen(platform::d3d8_gl::FlushPlan::kEvery - 6);
        if (c.present) {
            ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        }
        Pixel(0, 0); // the read-back
        DrawLayers();
        const std::vector<D3DCOLOR> after = Pixels();
        int differ = 0, first = -1;
        for (size_t i = 0; i < fresh.size(); ++i)
            if (after[i] != fresh[i] && differ++ == 0)
                first = int(i);
        EXPECT_EQ(differ, 0) << "after " << c.name << ": first at (" << first % int(kWidth) << ", "
                             << first / int(kWidth) << "), " << std::hex
                             << (first >= 0 ? after[first] : 0) << " against "
                             << (first >= 0 ? fresh[first] : 0);
    }
}

} // namespace
} // namespace d3d8test
