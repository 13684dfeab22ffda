// What each GL profile draws the same way and what it refuses: flat shading's vertex, the fill
// modes and border addressing in the caps, the context it runs on. The suite runs once per
// profile (QUORVANE_GL_PROFILE), so every case here is checked on both.
#include "platform/d3d8/d3d8_fixture.h"

#include "d3d8_gl/gl_profile.h"

#include <epoxy/gl.h>

#include <cstring>
#include <string>

using namespace d3d8test;

namespace {

struct ColourVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
};
const DWORD kColourFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

const D3DCOLOR kColours[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                              0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};

struct Probe {
    int x, y;
    int colour; // the index of the vertex whose colour the pixel takes
};

struct FlatCase {
    const char* name;
    D3DPRIMITIVETYPE type;
    UINT primitives;
    std::vector<std::pair<float, float>> at; // the vertices, clockwise on screen
    std::vector<Probe> probes;
};

// Strips and fans as Direct3D names their triangles' first vertices: strip triangle i takes
// vertex i, fan triangle i vertex i + 1, a list's triangle its first, a line its start.
const FlatCase kFlatCases[] = {
    {"triangle list",
     D3DPT_TRIANGLELIST,
     2,
     {{0, 0}, {32, 0}, {0, 32}, {32, 0}, {32, 32}, {0, 32}},
     {{6, 6, 0}, {26, 26, 3}}},
    {"triangle strip",
     D3DPT_TRIANGLESTRIP,
     2,
     {{0, 0}, {32, 0}, {0, 32}, {32, 32}},
     {{6, 6, 0}, {26, 26, 1}}},
    {"triangle fan",
     D3DPT_TRIANGLEFAN,
     2,
     {{0, 0}, {32, 0}, {32, 32}, {0, 32}},
     {{26, 6, 1}, {6, 26, 2}}},
    {"line list",
     D3DPT_LINELIST,
     2,
     {{2, 40}, {60, 40}, {2, 50}, {60, 50}},
     {{30, 40, 0}, {30, 50, 2}}},
    {"line strip", D3DPT_LINESTRIP, 2, {{2, 40}, {30, 40}, {30, 60}}, {{16, 40, 0}, {30, 52, 1}}},
};

enum class Source { kUserPointer, kBufferFromVertexTwo, kIndexedWithBaseVertex };

class GlProfileTest : public DeviceTest {};

} // namespace

TEST_F(GlProfileTest, FlatShadingTakesEachPrimitivesFirstVertex) {
    const Source sources[] = {Source::kUserPointer, Source::kBufferFromVertexTwo,
                              Source::kIndexedWithBaseVertex};
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    device_->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    device_->SetVertexShader(kColourFvf);
    for (const FlatCase& c : kFlatCases) {
        for (Source source : sources) {
            std::vector<ColourVertex> vertices;
            for (size_t i = 0; i < c.at.size(); ++i)
                vertices.push_back(
                    {c.at[i].first + 0.5f, c.at[i].second + 0.5f, 0.5f, 1.0f, kColours[i]});
            device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
            IDirect3DVertexBuffer8* buffer = nullptr;
            IDirect3DIndexBuffer8* indices = nullptr;
            if (source == Source::kUserPointer) {
                ASSERT_EQ(device_->DrawPrimitiveUP(c.type, c.primitives, vertices.data(),
                                                   sizeof(ColourVertex)),
                          D3D_OK);
            } else {
                // Two vertices ahead of the primitive's, in the wrong colour.
                std::vector<ColourVertex> padded(2, {0, 0, 0.5f, 1.0f, 0xFF808080});
                padded.insert(padded.end(), vertices.begin(), vertices.end());
                buffer = FilledVertexBuffer(device_, padded, kColourFvf);
                ASSERT_NE(buffer, nullptr);
                device_->SetStreamSource(0, buffer, sizeof(ColourVertex));
                if (source == Source::kBufferFromVertexTwo) {
                    ASSERT_EQ(device_->DrawPrimitive(c.type, 2, c.primitives), D3D_OK);
                } else {
                    // 32-bit indices, from index 1, backwards in the buffer to show they are
                    // followed and not the vertex order.
                    const UINT n = UINT(vertices.size());
                    ASSERT_EQ(device_->CreateIndexBuffer((n + 1) * 4, D3DUSAGE_WRITEONLY,
                                                         D3DFMT_INDEX32, D3DPOOL_MANAGED, &indices),
                              D3D_OK);
                    BYTE* data = nullptr;
                    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
                    std::vector<uint32_t> list(n + 1, 0);
                    for (UINT i = 0; i < n; ++i)
                        list[i + 1] = i;
                    std::memcpy(data, list.data(), list.size() * 4);
                    indices->Unlock();
                    device_->SetIndices(indices, 2);
                    ASSERT_EQ(device_->DrawIndexedPrimitive(c.type, 0, n, 1, c.primitives), D3D_OK);
                }
            }
            for (const Probe& p : c.probes)
                EXPECT_EQ(Pixel(p.x, p.y), kColours[p.colour])
                    << c.name << ", source " << int(source) << ", pixel " << p.x << "," << p.y;
            device_->SetStreamSource(0, nullptr, 0);
            device_->SetIndices(nullptr, 0);
            if (indices)
                indices->Release();
            if (buffer)
                buffer->Release();
        }
    }
}

// A fill the profile cannot draw is refused at the call, and the fill stays solid; border
// addressing is in the caps only where the profile has a border colour.
TEST_F(GlProfileTest, FillModesAndBorderAddressingAreWhatTheProfileDraws) {
    const platform::d3d8_gl::GlProfile& profile = platform::d3d8_gl::ActiveGlProfile();
    const HRESULT expected = profile.polygonModes ? D3D_OK : D3DERR_INVALIDCALL;
    EXPECT_EQ(device_->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME), expected);
    EXPECT_EQ(device_->SetRenderState(D3DRS_FILLMODE, D3DFILL_POINT), expected);
    DWORD fill = 0;
    device_->GetRenderState(D3DRS_FILLMODE, &fill);
    EXPECT_EQ(fill, DWORD(profile.polygonModes ? D3DFILL_POINT : D3DFILL_SOLID));
    EXPECT_EQ(device_->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID), D3D_OK);
    DrawRect(0, 0, 8, 8, 0xFF00FF00);
    EXPECT_EQ(Pixel(4, 4), 0xFF00FF00u) << "solid fill draws the inside";
    D3DCAPS8 caps{};
    ASSERT_EQ(device_->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_EQ((caps.TextureAddressCaps & 0x08) != 0, profile.borderClamp);
}

TEST_F(GlProfileTest, TheContextIsTheProfilesFlavour) {
    const platform::d3d8_gl::GlProfile& profile = platform::d3d8_gl::ActiveGlProfile();
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_EQ(version.rfind("OpenGL ES", 0) == 0, !profile.core) << version;
    EXPECT_GE(epoxy_gl_version(), profile.major * 10 + profile.minor) << version;
}
