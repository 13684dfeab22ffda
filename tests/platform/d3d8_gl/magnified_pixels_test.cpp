// A draw found to sample its texture magnified everywhere, drawn with a sampler that leaves
// the mipmaps out, shows the same pixels as with them: a box around the eye seen from several
// directions, with and without a bias, its faces textured at sizes from well magnified to well
// minified, whose first level is a checker and whose smaller levels are blue, so that a pixel
// sampled from another level than the first shows; each frame ends with a far quad of the same
// stage that must go back to the mipmaps.
#include "platform/d3d8/d3d8_fixture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace d3d8test {
namespace {

struct BoxVertex {
    float x, y, z, u, v;
};
const DWORD kBoxFvf = D3DFVF_XYZ | D3DFVF_TEX1;

// The six faces of the box -1..1 around the eye, two triangles each, [0, 1] on each face.
std::vector<BoxVertex> Box() {
    std::vector<BoxVertex> v;
    auto face = [&](int axis, float side) {
        auto corner = [&](float a, float b) {
            float p[3];
            p[axis] = side;
            p[(axis + 1) % 3] = a;
            p[(axis + 2) % 3] = b;
            return BoxVertex{p[0], p[1], p[2], (a + 1) / 2, (b + 1) / 2};
        };
        const BoxVertex c00 = corner(-1, -1), c10 = corner(1, -1), c11 = corner(1, 1),
                        c01 = corner(-1, 1);
        v.insert(v.end(), {c00, c10, c11, c00, c11, c01});
    };
    for (int axis = 0; axis < 3; ++axis) {
        face(axis, -1);
        face(axis, 1);
    }
    return v;
}

// A 90-degree perspective, near 0.1, far 100.
D3DMATRIX Projection() {
    D3DMATRIX m = {};
    const float n = 0.1f, f = 100.0f;
    m._11 = m._22 = 1.0f;
    m._33 = f / (f - n);
    m._34 = 1.0f;
    m._43 = -n * f / (f - n);
    return m;
}

// Turned by yaw about y, then pitch about x.
D3DMATRIX View(float yaw, float pitch) {
    const float cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
    D3DMATRIX y = IdentityMatrix(), x = IdentityMatrix(), m = {};
    y._11 = cy, y._13 = -sy, y._31 = sy, y._33 = cy;
    x._22 = cp, x._23 = sp, x._32 = -sp, x._33 = cp;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                m.m[r][c] += y.m[r][k] * x.m[k][c];
    return m;
}

class MagnifiedPixelsTest : public ::testing::Test, public DeviceFixture {
  protected:
    void TearDown() override { unsetenv("QUORVANE_MAGNIFIED_SAMPLING"); }

    // A texture of `size` texels with every level: a red and green checker first, then blue.
    IDirect3DTexture8* Texture(UINT size) {
        IDirect3DTexture8* texture = nullptr;
        EXPECT_EQ(
            device_->CreateTexture(size, size, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
            D3D_OK);
        if (!texture)
            return nullptr;
        for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
            const UINT side = size >> level ? size >> level : 1;
            D3DLOCKED_RECT locked;
            EXPECT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
            for (UINT y = 0; y < side; ++y)
                for (UINT x = 0; x < side; ++x)
                    reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) +
                                                y * locked.Pitch)[x] =
                        level > 0 ? 0xFF0000FFu : ((x / 2 + y / 2) % 2 ? 0xFFFF0000u : 0xFF00FF00u);
            texture->UnlockRect(level);
        }
        return texture;
    }

    // Every view of the box with every texture, each frame's pixels one after the other.
    std::vector<D3DCOLOR> Frames(const char* magnified) {
        setenv("QUORVANE_MAGNIFIED_SAMPLING", magnified, 1);
        std::vector<D3DCOLOR> pixels;
        Open(DeviceKind::kGl, false);
        if (HasFatalFailure())
            return pixels;
        const std::vector<BoxVertex> box = Box();
        IDirect3DVertexBuffer8* buffer = FilledVertexBuffer(device_, box, kBoxFvf);
        const UINT sizes[] = {8, 16, 32, 64, 128};
        IDirect3DTexture8* textures[5] = {};
        for (int i = 0; i < 5; ++i)
            textures[i] = Texture(sizes[i]);
        const D3DMATRIX projection = Projection(), identity = IdentityMatrix();
        device_->SetTransform(D3DTS_PROJECTION, &projection);
        device_->SetTransform(D3DTS_WORLD, &identity);
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        device_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        device_->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        const float views[][2] = {
            {0.0f, 0.0f}, {0.5f, 0.0f}, {0.785f, 0.3f}, {1.2f, -0.6f}, {2.5f, 1.1f}};
        const BoxVertex far[4] = {
            {-2, -2, 60, 0, 0}, {2, -2, 60, 1, 0}, {2, 2, 60, 1, 1}, {-2, 2, 60, 0, 1}};
        // Without a bias, and with one that brings more of the box to magnified: the decision
        // takes the bias where the samplers do (not on OpenGL ES).
        const float biases[] = {0.0f, -1.5f};
        for (const auto& view : views)
            for (float bias : biases)
                for (IDirect3DTexture8* texture : textures) {
                    const D3DMATRIX v = View(view[0], view[1]);
                    DWORD biasBits;
                    std::memcpy(&biasBits, &bias, sizeof(biasBits));
                    device_->SetTextureStageState(0, D3DTSS_MIPMAPLODBIAS, biasBits);
                    device_->SetTransform(D3DTS_VIEW, &v);
                    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
                    device_->BeginScene();
                    device_->SetTexture(0, texture);
                    device_->SetVertexShader(kBoxFvf);
                    device_->SetStreamSource(0, buffer, sizeof(BoxVertex));
                    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, UINT(box.size() / 3)),
                              D3D_OK);
                    // Far off ahead and minified: from the mipmaps whatever the box before it.
                    device_->SetTransform(D3DTS_VIEW, &identity);
                    device_->SetTexture(0, textures[4]);
                    EXPECT_EQ(
                        device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, far, sizeof(BoxVertex)),
                        D3D_OK);
                    device_->EndScene();
                    for (UINT y = 0; y < kHeight; ++y)
                        for (UINT x = 0; x < kWidth; ++x)
                            pixels.push_back(Pixel(int(x), int(y)));
                    device_->Present(nullptr, nullptr, nullptr, nullptr);
                }
        device_->SetTexture(0, nullptr);
        for (IDirect3DTexture8* texture : textures)
            if (texture)
                texture->Release();
        if (buffer)
            buffer->Release();
        Close();
        return pixels;
    }
};

TEST_F(MagnifiedPixelsTest, LeavingTheMipmapsOutWhereMagnifiedDrawsTheSamePixels) {
    const std::vector<D3DCOLOR> with = Frames("0");
    const std::vector<D3DCOLOR> without = Frames("1");
    ASSERT_FALSE(with.empty());
    ASSERT_EQ(with.size(), without.size());
    const size_t frame = size_t(kWidth) * kHeight;
    int differing = 0;
    std::string first;
    for (size_t i = 0; i < with.size(); ++i)
        if (with[i] != without[i] && differing++ == 0)
            first = "frame " + std::to_string(i / frame) + ", pixel (" +
                    std::to_string(i % frame % kWidth) + ", " + std::to_string(i % frame / kWidth) +
                    ")";
    EXPECT_EQ(differing, 0) << "first at " << first;

    // The frames show what they are meant to: the small textures' checker and nothing of their
    // smaller levels, the largest texture's blue, and the far quad's blue in the middle.
    auto blueShare = [&](size_t f) {
        int blue = 0;
        for (size_t i = f * frame; i < (f + 1) * frame; ++i)
            blue += (with[i] & 0xFF) > 0x40 ? 1 : 0;
        return double(blue) / double(frame);
    };
    for (size_t f = 0; f * frame < with.size(); ++f) {
        const D3DCOLOR centre = with[f * frame + (kHeight / 2) * kWidth + kWidth / 2];
        EXPECT_GT(centre & 0xFF, 0xC0u) << "frame " << f << ": the far quad is minified blue";
        const bool biased = f / 5 % 2 == 1;
        if (f % 5 == 0) { // the 8-texel box, magnified everywhere: blue only in the far quad
            EXPECT_LT(blueShare(f), 0.05) << "frame " << f;
        } else if (f % 5 == 4 && !biased) { // the 128-texel box: minified, mostly blue
            EXPECT_GT(blueShare(f), 0.5) << "frame " << f;
        }
    }
}

} // namespace
} // namespace d3d8test
