// Static vertex buffers written once are drawn through an index of their distinct vertices.
// What a caller sees stays the same: the pixels of every way of drawing them (checked against
// the same triangles drawn from user memory, which is never indexed), the contents a later
// lock returns (the device keeps no copy of a static buffer once written), and a second write.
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
        return FilledVertexBuffer(device_, v, kPretransformedFvf);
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

// A 64 x 64 quad floor on y = 0 over x, z in [-32, 32), rows of quads along x one after the
// other, seen from above the middle looking along +z: the rows behind the eye and most of the
// far ones lie outside the view.
struct FloorVertex {
    float x, y, z;
    D3DCOLOR diffuse;
};
const DWORD kFloorFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

std::vector<FloorVertex> Floor() {
    std::vector<FloorVertex> v;
    auto corner = [&](int i, int j) {
        const D3DCOLOR color = 0xFF000000u | (uint32_t(i * 4) << 16) | (uint32_t(j * 4) << 8) |
                               uint32_t(((i ^ j) & 1) * 255);
        v.push_back({float(i - 32), 0.0f, float(j - 32), color});
    };
    for (int j = 0; j < 64; ++j)
        for (int i = 0; i < 64; ++i) {
            corner(i, j), corner(i, j + 1), corner(i + 1, j + 1);
            corner(i, j), corner(i + 1, j + 1), corner(i + 1, j);
        }
    return v;
}

// Pixels of a frame that show the floor rather than the clear colour.
size_t Shown(const std::vector<D3DCOLOR>& frame) {
    size_t shown = 0;
    for (D3DCOLOR pixel : frame)
        shown += (pixel & 0xFFFFFFu) != 0x000040u;
    return shown;
}

TEST_F(StaticBufferTest, LeavesOutOnlyTrianglesOutsideTheView) {
    const std::vector<FloorVertex> floor = Floor();
    IDirect3DVertexBuffer8* buffer = FilledVertexBuffer(device_, floor, kFloorFvf);
    ASSERT_NE(buffer, nullptr);

    // Eye at (0.3, 1.5, 0.2) looking along +z; 60 degrees, near 0.1, far 20: the rows from
    // about z = 3 to z = 20 show.
    D3DMATRIX view = IdentityMatrix(), projection = {};
    view._41 = -0.3f, view._42 = -1.5f, view._43 = -0.2f;
    const float yScale = 1.7320508f, zf = 20.0f, zn = 0.1f;
    projection._11 = yScale, projection._22 = yScale;
    projection._33 = zf / (zf - zn), projection._34 = 1.0f, projection._43 = -zn * zf / (zf - zn);
    const D3DMATRIX identity = IdentityMatrix();
    auto begin = [&] {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000040, 1.0f, 0);
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->SetTransform(D3DTS_WORLD, &identity);
        device_->SetTransform(D3DTS_VIEW, &view);
        device_->SetTransform(D3DTS_PROJECTION, &projection);
        device_->SetVertexShader(kFloorFvf);
    };
    // The whole floor, a range from a vertex that starts no run, rows from behind the eye to
    // ahead of it.
    const struct {
        UINT first, triangles, most;
    } ranges[] = {{0, 8192, 8192 / 2}, {1000, 5000, 5000 / 2}, {384 * 30, 3000, 3000 - 256}};
    for (const auto& r : ranges) {
        begin();
        device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, r.triangles, &floor[r.first],
                                 sizeof(FloorVertex));
        const std::vector<D3DCOLOR> expected = Frame();
        EXPECT_GT(Shown(expected), kWidth * kHeight / 8) << "from vertex " << r.first;
        begin();
        device_->SetStreamSource(0, buffer, sizeof(FloorVertex));
        GLuint query = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, r.first, r.triangles), D3D_OK);
        glEndQuery(GL_PRIMITIVES_GENERATED);
        GLuint generated = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &generated);
        glDeleteQueries(1, &query);
        EXPECT_EQ(Frame(), expected) << "from vertex " << r.first;
        EXPECT_LE(generated, r.most) << "from vertex " << r.first;
        EXPECT_GT(generated, 0u) << "from vertex " << r.first;
    }
    // Seen from far above, every triangle shows: nothing is left out.
    D3DMATRIX above = IdentityMatrix();
    above._22 = 0.0f, above._23 = -1.0f, above._32 = 1.0f, above._33 = 0.0f; // looking down
    above._43 = 60.0f;
    view = above;
    projection._33 = 100.0f / 99.9f, projection._43 = -0.1f * 100.0f / 99.9f;
    begin();
    device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 8192, floor.data(), sizeof(FloorVertex));
    const std::vector<D3DCOLOR> expected = Frame();
    EXPECT_GT(Shown(expected), kWidth * kHeight / 2) << "from above";
    begin();
    device_->SetStreamSource(0, buffer, sizeof(FloorVertex));
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 8192), D3D_OK);
    EXPECT_EQ(Frame(), expected) << "from above";
    device_->SetStreamSource(0, nullptr, 0);
    buffer->Release();
}

// Written in two halves, each lock sees what came before it, whether the backend kept the
// buffer as written (three vertices, nothing to index) or through an index (the grid); every
// later lock, before a draw or after one, sees the whole as written and draws it.
TEST_F(StaticBufferTest, EachLockSeesTheWritesBeforeIt) {
    const std::vector<PretransformedVertex> grid = Grid();
    const std::vector<PretransformedVertex> cases[] = {
        {grid[0], grid[1], grid[2]},
        grid,
    };
    for (const std::vector<PretransformedVertex>& v : cases) {
        const UINT bytes = UINT(v.size() * sizeof(PretransformedVertex));
        const UINT half = UINT(v.size() / 2 * sizeof(PretransformedVertex));
        IDirect3DVertexBuffer8* buffer = nullptr;
        ASSERT_EQ(device_->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, kPretransformedFvf,
                                              D3DPOOL_MANAGED, &buffer),
                  D3D_OK);
        BYTE* data = nullptr;
        ASSERT_EQ(buffer->Lock(0, half, &data, 0), D3D_OK);
        std::memcpy(data, v.data(), half);
        ASSERT_EQ(buffer->Unlock(), D3D_OK);
        ASSERT_EQ(buffer->Lock(half, 0, &data, 0), D3D_OK);
        std::memcpy(data, reinterpret_cast<const BYTE*>(v.data()) + half, bytes - half);
        ASSERT_EQ(buffer->Unlock(), D3D_OK);
        for (const char* when : {"before drawing", "after drawing"}) {
            ASSERT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
            EXPECT_EQ(std::memcmp(data, v.data(), bytes), 0) << v.size() << " vertices " << when;
            buffer->Unlock();
            const std::vector<D3DCOLOR> expected = FromUserMemory(v, 0, UINT(v.size() / 3));
            Begin();
            device_->SetStreamSource(0, buffer, sizeof(PretransformedVertex));
            ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, UINT(v.size() / 3)), D3D_OK);
            EXPECT_EQ(Frame(), expected) << v.size() << " vertices " << when;
        }
        device_->SetStreamSource(0, nullptr, 0);
        buffer->Release();
    }
}

} // namespace
} // namespace d3d8test
