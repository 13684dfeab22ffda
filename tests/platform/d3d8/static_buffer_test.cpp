// Static vertex buffers written once are drawn through an index of their distinct vertices.
// What a caller sees stays the same: the pixels of every way of drawing them (checked against
// the same triangles drawn from user memory, which is never indexed), the contents a later
// lock returns, and a second write.
#include "d3d8_fixture.h"

#include <epoxy/gl.h>

#include <vector>

namespace d3d8test {
namespace {

// A 4 x 4 grid of quads over the 64 x 64 back buffer as a de-indexed triangle list, each
// quad's corners coloured by position, so that any vertex read in the wrong place shows.
std::vector<PretransformedVertex> Grid() {
    std::vector<PretransformedVertex> v;
    auto corner = [&](int i, int j) {
        const D3DCOLOR color = 0xFF000000u | (uint32_t(i * 60) << 16) | (uint32_t(j * 60) << 8) |
                               uint32_t((i + j) * 30);
        v.push_back({i * 16.0f - 0.5f, j * 16.0f - 0.5f, 0.5f, 1.0f, color, 0.0f, 0.0f});
    };
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            corner(i, j), corner(i + 1, j), corner(i + 1, j + 1);
            corner(i, j), corner(i + 1, j + 1), corner(i, j + 1);
        }
    return v;
}

class StaticBufferTest : public DeviceTest {
  protected:
    std::vector<D3DCOLOR> Frame() {
        std::vector<D3DCOLOR> pixels;
        for (UINT y = 0; y < kHeight; ++y)
            for (UINT x = 0; x < kWidth; ++x)
                pixels.push_back(Pixel(int(x), int(y)));
        return pixels;
    }
    void Begin() {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        device_->SetVertexShader(kPretransformedFvf);
    }
    std::vector<D3DCOLOR> FromUserMemory(const std::vector<PretransformedVertex>& v, UINT first,
                                         UINT triangles) {
        Begin();
        device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, triangles, &v[first],
                                 sizeof(PretransformedVertex));
        return Frame();
    }
    IDirect3DVertexBuffer8* Buffer(const std::vector<PretransformedVertex>& v) {
        IDirect3DVertexBuffer8* buffer = nullptr;
        const UINT bytes = UINT(v.size() * sizeof(PretransformedVertex));
        EXPECT_EQ(device_->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, kPretransformedFvf,
                                              D3DPOOL_MANAGED, &buffer),
                  D3D_OK);
        BYTE* data = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, v.data(), bytes);
        EXPECT_EQ(buffer->Unlock(), D3D_OK);
        return buffer;
    }
};

TEST_F(StaticBufferTest, DrawsTheSamePixelsThroughItsIndex) {
    const std::vector<PretransformedVertex> grid = Grid();
    IDirect3DVertexBuffer8* buffer = Buffer(grid);
    // Whole, from an offset, a single triangle: each as from user memory.
    const struct { UINT first, triangles; } ranges[] = {{0, 32}, {30, 12}, {93, 1}};
    for (const auto& r : ranges) {
        const std::vector<D3DCOLOR> expected = FromUserMemory(grid, r.first, r.triangles);
        Begin();
        device_->SetStreamSource(0, buffer, sizeof(PretransformedVertex));
        ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, r.first, r.triangles), D3D_OK);
        GLint elements = 0;
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
        EXPECT_NE(elements, 0) << "drawn through the index";
        EXPECT_EQ(Frame(), expected) << "from vertex " << r.first;
    }
    // A later lock sees the contents as written.
    BYTE* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(std::memcmp(data, grid.data(), grid.size() * sizeof(PretransformedVertex)), 0);
    buffer->Unlock();
    device_->SetStreamSource(0, nullptr, 0);
    buffer->Release();
}

TEST_F(StaticBufferTest, IndexedDrawsAndSecondWritesSeeThePlainVertices) {
    const std::vector<PretransformedVertex> grid = Grid();
    IDirect3DVertexBuffer8* buffer = Buffer(grid);
    device_->SetStreamSource(0, buffer, sizeof(PretransformedVertex));
    Begin();
    device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 32); // welded by now

    // The caller's own index reads the original vertex positions: triangles 5 and 20.
    IDirect3DIndexBuffer8* indices = nullptr;
    ASSERT_EQ(device_->CreateIndexBuffer(6 * sizeof(WORD), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                         D3DPOOL_MANAGED, &indices),
              D3D_OK);
    const WORD order[6] = {15, 16, 17, 60, 61, 62};
    BYTE* data = nullptr;
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, order, sizeof(order));
    indices->Unlock();
    std::vector<PretransformedVertex> picked;
    for (WORD i : order)
        picked.push_back(grid[i]);
    const std::vector<D3DCOLOR> expected = FromUserMemory(picked, 0, 2);
    Begin();
    device_->SetStreamSource(0, buffer, sizeof(PretransformedVertex));
    device_->SetIndices(indices, 0);
    ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 96, 0, 2), D3D_OK);
    EXPECT_EQ(Frame(), expected) << "indexed";

    // A second write of part of the buffer: its first quad turns white.
    ASSERT_EQ(buffer->Lock(0, 6 * sizeof(PretransformedVertex), &data, 0), D3D_OK);
    std::vector<PretransformedVertex> changed = grid;
    for (int i = 0; i < 6; ++i)
        changed[size_t(i)].diffuse = 0xFFFFFFFF;
    std::memcpy(data, changed.data(), 6 * sizeof(PretransformedVertex));
    buffer->Unlock();
    const std::vector<D3DCOLOR> rewritten = FromUserMemory(changed, 0, 32);
    Begin();
    device_->SetStreamSource(0, buffer, sizeof(PretransformedVertex));
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 32), D3D_OK);
    EXPECT_EQ(Frame(), rewritten) << "after the second write";
    EXPECT_EQ(Pixel(4, 4), 0xFFFFFFFFu);

    device_->SetIndices(nullptr, 0);
    device_->SetStreamSource(0, nullptr, 0);
    indices->Release();
    buffer->Release();
}

} // namespace
} // namespace d3d8test
