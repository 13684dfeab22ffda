// A frame handed to the rasteriser in parts draws the same pixels: the draws that the parts
// split lose no triangle and draw none twice, on every path a triangle list takes (user
// memory, a static buffer drawn through its index, the same with runs left out of view, and
// an index buffer of the caller's).
#include "platform/d3d8/d3d8_fixture.h"
#include "d3d8_gl/chunk_cull.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace d3d8test {
namespace {

const int kLayers = 7; // layer k adds 1 << k to red: every pixel ends at 127
const int kCells = 16; // a layer is 16 x 16 quads of 4 x 4 pixels
const float kCell = 4.0f;

struct SceneVertex {
    float x, y, z;
    D3DCOLOR diffuse;
};
const DWORD kSceneFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

class FramePartsTest : public DeviceTest {
  protected:
    // Parts whatever cores this machine has free.
    void SetUp() override {
        setenv("QUORVANE_FLUSH_PARTS", "1", 1);
        DeviceTest::SetUp();
    }
    void TearDown() override {
        DeviceTest::TearDown();
        unsetenv("QUORVANE_FLUSH_PARTS");
    }

    // The layers as pre-transformed quads (two triangles each).
    static std::vector<PretransformedVertex> Layers() {
        std::vector<PretransformedVertex> v;
        for (int k = 0; k < kLayers; ++k)
            for (int j = 0; j < kCells; ++j)
                for (int i = 0; i < kCells; ++i) {
                    const D3DCOLOR color = 0xFF000000u | (1u << k) << 16;
                    auto corner = [&](int di, int dj) {
                        v.push_back({(i + di) * kCell - 0.5f, (j + dj) * kCell - 0.5f, 0.5f, 1.0f,
                                     color, 0.0f, 0.0f});
                    };
                    corner(0, 0), corner(1, 0), corner(1, 1);
                    corner(0, 0), corner(1, 1), corner(0, 1);
                }
        return v;
    }

    // The same layers in clip space under identity transforms, each followed by two runs of
    // triangles wholly right of the view, so that a draw of it is several visible ranges.
    static std::vector<SceneVertex> LayersWithHiddenRuns() {
        std::vector<SceneVertex> v;
        const std::vector<PretransformedVertex> flat = Layers();
        const size_t perLayer = flat.size() / kLayers;
        for (int k = 0; k < kLayers; ++k) {
            for (size_t n = 0; n < perLayer; ++n) {
                const PretransformedVertex& p = flat[k * perLayer + n];
                v.push_back(
                    {(p.x + 0.5f) / 32.0f - 1.0f, 1.0f - (p.y + 0.5f) / 32.0f, 0.5f, p.diffuse});
            }
            for (uint32_t n = 0; n < 2 * platform::d3d8_gl::ChunkBounds::kVertices; ++n)
                v.push_back({3.0f + float(n % 3), float(n % 2), 0.5f, 0xFFFFFFFFu});
        }
        return v;
    }

    void Begin(DWORD fvf) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        const D3DMATRIX identity = IdentityMatrix();
        device_->SetTransform(D3DTS_WORLD, &identity);
        device_->SetTransform(D3DTS_VIEW, &identity);
        device_->SetTransform(D3DTS_PROJECTION, &identity);
        device_->SetVertexShader(fvf);
    }

    // Pixels whose red is not the sum of every layer, with where the first one is.
    int WrongPixels(std::string& first) {
        int wrong = 0;
        for (int y = 0; y < int(kHeight); ++y)
            for (int x = 0; x < int(kWidth); ++x) {
                const D3DCOLOR p = Pixel(x, y);
                if ((p & 0xFFFFFF) != 0x7F0000u && wrong++ == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                            std::to_string((p >> 16) & 0xFF);
            }
        return wrong;
    }
};

TEST_F(FramePartsTest, EveryTriangleListPathDrawsEachTriangleOnce) {
    const std::vector<PretransformedVertex> flat = Layers();
    const std::vector<SceneVertex> hidden = LayersWithHiddenRuns();
    const UINT triangles = UINT(flat.size() / 3);
    IDirect3DVertexBuffer8* flatBuffer = FilledVertexBuffer(device_, flat, kPretransformedFvf);
    IDirect3DVertexBuffer8* hiddenBuffer = FilledVertexBuffer(device_, hidden, kSceneFvf);
    ASSERT_TRUE(flatBuffer && hiddenBuffer);
    IDirect3DIndexBuffer8* indices = nullptr;
    ASSERT_EQ(device_->CreateIndexBuffer(UINT(flat.size() * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                         D3DPOOL_MANAGED, &indices),
              D3D_OK);
    BYTE* data = nullptr;
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    for (size_t i = 0; i < flat.size(); ++i)
        reinterpret_cast<WORD*>(data)[i] = WORD(i);
    ASSERT_EQ(indices->Unlock(), D3D_OK);

    const struct {
        const char* name;
        std::function<HRESULT()> draw;
    } paths[] = {
        {"user memory",
         [&] {
             Begin(kPretransformedFvf);
             return device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, triangles, flat.data(),
                                             sizeof(PretransformedVertex));
         }},
        {"static buffer",
         [&] {
             Begin(kPretransformedFvf);
             device_->SetStreamSource(0, flatBuffer, sizeof(PretransformedVertex));
             return device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles);
         }},
        {"static buffer with runs out of view",
         [&] {
             Begin(kSceneFvf);
             device_->SetStreamSource(0, hiddenBuffer, sizeof(SceneVertex));
             return device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, UINT(hidden.size() / 3));
         }},
        {"index buffer",
         [&] {
             Begin(kPretransformedFvf);
             device_->SetStreamSource(0, flatBuffer, sizeof(PretransformedVertex));
             device_->SetIndices(indices, 0);
             return device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, UINT(flat.size()), 0,
                                                  triangles);
         }},
    };
    for (const auto& path : paths) {
        // The first frame draws whole, and plans the parts of the second by its size.
        for (int frame = 0; frame < 3; ++frame) {
            ASSERT_EQ(path.draw(), D3D_OK) << path.name;
            std::string first;
            EXPECT_EQ(WrongPixels(first), 0) << path.name << ", frame " << frame << ": " << first;
            ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        }
    }
    indices->Release();
    hiddenBuffer->Release();
    flatBuffer->Release();
}

} // namespace
} // namespace d3d8test
