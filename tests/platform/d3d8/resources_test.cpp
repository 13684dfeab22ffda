// Buffers, indexed drawing, reference counting and the refusal of bad arguments.
#include "d3d8_fixture.h"

#include <vector>

namespace d3d8test {
namespace {

const PretransformedVertex kQuad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFF0000, 0, 0},
                                       {7.5f, -0.5f, 0.5f, 1, 0xFFFF0000, 0, 0},
                                       {7.5f, 7.5f, 0.5f, 1, 0xFFFF0000, 0, 0},
                                       {-0.5f, 7.5f, 0.5f, 1, 0xFFFF0000, 0, 0}};

// A vertex buffer of the device holding kQuad.
IDirect3DVertexBuffer8* MakeQuadBuffer(IDirect3DDevice8* device, DWORD usage = D3DUSAGE_WRITEONLY) {
    IDirect3DVertexBuffer8* buffer = nullptr;
    EXPECT_EQ(device->CreateVertexBuffer(sizeof(kQuad), usage, kPretransformedFvf, D3DPOOL_DEFAULT,
                                         &buffer),
              D3D_OK);
    BYTE* data = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, kQuad, sizeof(kQuad));
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    return buffer;
}

class ResourceTest : public DeviceTest {
  protected:
    IDirect3DVertexBuffer8* MakeQuadBuffer(DWORD usage = D3DUSAGE_WRITEONLY) {
        return d3d8test::MakeQuadBuffer(device_, usage);
    }
};

TEST_P(DeviceRulesTest, VertexBufferDrawsAndRefusesReadsPastItsEnd) {
    IDirect3DVertexBuffer8* buffer = MakeQuadBuffer(device_);
    device_->SetVertexShader(kPretransformedFvf);
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3DERR_INVALIDCALL) << "no stream";
    device_->SetStreamSource(0, buffer, sizeof(PretransformedVertex));
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3D_OK);
    if (Rasterises()) {
        EXPECT_EQ(Pixel(3, 3), 0xFFFF0000u);
    }
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLEFAN, 1, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(9), 0, 1), D3DERR_INVALIDCALL);
    device_->SetStreamSource(0, buffer, 8); // stride shorter than the vertex
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_POINTLIST, 0, 1), D3DERR_INVALIDCALL);
    BYTE* data = nullptr;
    EXPECT_EQ(buffer->Lock(100, 20, &data, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(buffer->Lock(0, 0, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL) << "not locked";
    D3DVERTEXBUFFER_DESC desc;
    ASSERT_EQ(buffer->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Size, sizeof(kQuad));
    EXPECT_EQ(desc.FVF, kPretransformedFvf);
    EXPECT_EQ(device_->SetVertexShader(D3DFVF_XYZB1), D3DERR_INVALIDCALL);
    IDirect3DVertexBuffer8* empty = nullptr;
    EXPECT_EQ(device_->CreateVertexBuffer(0, 0, 0, D3DPOOL_DEFAULT, &empty), D3DERR_INVALIDCALL);
    device_->SetStreamSource(0, nullptr, 0);
    buffer->Release();
}

TEST_F(ResourceTest, DiscardingLocksKeepEachDrawsOwnContents) {
    IDirect3DVertexBuffer8* buffer = MakeQuadBuffer(D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC);
    device_->SetVertexShader(kPretransformedFvf);
    device_->SetStreamSource(0, buffer, sizeof(PretransformedVertex));
    for (int i = 0; i < 4; ++i) {
        BYTE* data = nullptr;
        ASSERT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
        PretransformedVertex* v = reinterpret_cast<PretransformedVertex*>(data);
        std::memcpy(v, kQuad, sizeof(kQuad));
        for (int corner = 0; corner < 4; ++corner) {
            v[corner].x += 8.0f * i;
            v[corner].diffuse = 0xFF000000u | (0x40u * (i + 1) - 1) << 8;
        }
        ASSERT_EQ(buffer->Unlock(), D3D_OK);
        ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3D_OK);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Pixel(8 * i + 3, 3), 0xFF000000u | (0x40u * (i + 1) - 1) << 8) << i;
    device_->SetStreamSource(0, nullptr, 0);
    buffer->Release();
}

TEST_F(ResourceTest, IndexedDrawingWithABaseVertex) {
    IDirect3DVertexBuffer8* vertices = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(sizeof(kQuad) * 2, 0, 0, D3DPOOL_MANAGED, &vertices),
              D3D_OK);
    BYTE* data = nullptr;
    ASSERT_EQ(vertices->Lock(sizeof(kQuad), sizeof(kQuad), &data, 0), D3D_OK);
    std::memcpy(data, kQuad, sizeof(kQuad));
    vertices->Unlock();
    IDirect3DIndexBuffer8* indices = nullptr;
    ASSERT_EQ(device_->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices), D3D_OK);
    const WORD list[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, list, sizeof(list));
    indices->Unlock();
    device_->SetVertexShader(kPretransformedFvf);
    device_->SetStreamSource(0, vertices, sizeof(PretransformedVertex));
    device_->SetIndices(indices, 4); // the quad is the second group of four vertices
    ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    EXPECT_EQ(Pixel(3, 3), 0xFFFF0000u);
    EXPECT_EQ(Pixel(9, 3), 0xFF000000u);
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 3, 2), D3DERR_INVALIDCALL)
        << "reads past the index buffer";
    device_->SetIndices(indices, 5); // index 3 + 5 is vertex 8, past the stream
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 1), D3D_OK)
        << "only the indices the draw reads count";
    IDirect3DIndexBuffer8* bad = nullptr;
    EXPECT_EQ(device_->CreateIndexBuffer(12, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &bad),
              D3DERR_INVALIDCALL);
    device_->SetIndices(nullptr, 0);
    device_->SetStreamSource(0, nullptr, 0);
    indices->Release();
    vertices->Release();
}

TEST_P(DeviceRulesTest, ResourcesKeepTheDeviceAliveUntilTheLastIsReleased) {
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3D_OK);
    IDirect3DVertexBuffer8* buffer = MakeQuadBuffer(device_);
    device_->SetTexture(0, texture);
    device_->SetVertexShader(kPretransformedFvf);
    device_->SetStreamSource(0, buffer, sizeof(PretransformedVertex));
    EXPECT_EQ(device_->AddRef(), 4u); // ours, the texture's, the buffer's, this one
    EXPECT_EQ(device_->Release(), 3u);
    IDirect3DDevice8* owner = nullptr;
    ASSERT_EQ(texture->GetDevice(&owner), D3D_OK);
    EXPECT_EQ(owner, device_);
    owner->Release();

    // Release the device first: the resources still work on its live context.
    IDirect3DDevice8* device = device_;
    ReleaseDevice();
    D3DLOCKED_RECT locked;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3D_OK);
    EXPECT_EQ(texture->Release(), 0u);
    EXPECT_EQ(buffer->Release(), 0u); // the last one: the device goes with it
}

// QueryInterface hands out the object itself, with a reference, for IUnknown, its own interface
// and those its interface derives from, and nothing for any other.
TEST_P(DeviceRulesTest, EveryObjectAnswersIUnknownAndItsOwnInterfaces) {
    IDirect3D8* direct3D = nullptr;
    ASSERT_EQ(device_->GetDirect3D(&direct3D), D3D_OK);
    IDirect3DVertexBuffer8* vertices = MakeQuadBuffer(device_);
    IDirect3DIndexBuffer8* indices = nullptr;
    ASSERT_EQ(device_->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices), D3D_OK);
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3D_OK);
    IDirect3DSurface8* surface = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);

    const IID* const all[] = {&IID_IUnknown,
                              &IID_IDirect3D8,
                              &IID_IDirect3DDevice8,
                              &IID_IDirect3DResource8,
                              &IID_IDirect3DBaseTexture8,
                              &IID_IDirect3DTexture8,
                              &IID_IDirect3DSurface8,
                              &IID_IDirect3DVertexBuffer8,
                              &IID_IDirect3DIndexBuffer8};
    const struct {
        const char* name;
        IUnknown* object;
        std::vector<const IID*> answers;
    } cases[] = {
        {"Direct3D", direct3D, {&IID_IUnknown, &IID_IDirect3D8}},
        {"device", device_, {&IID_IUnknown, &IID_IDirect3DDevice8}},
        {"vertex buffer",
         vertices,
         {&IID_IUnknown, &IID_IDirect3DResource8, &IID_IDirect3DVertexBuffer8}},
        {"index buffer",
         indices,
         {&IID_IUnknown, &IID_IDirect3DResource8, &IID_IDirect3DIndexBuffer8}},
        {"texture",
         texture,
         {&IID_IUnknown, &IID_IDirect3DResource8, &IID_IDirect3DBaseTexture8,
          &IID_IDirect3DTexture8}},
        {"back buffer", surface, {&IID_IUnknown, &IID_IDirect3DSurface8}},
    };
    auto references = [](IUnknown* object) {
        object->AddRef();
        return object->Release();
    };
    for (const auto& c : cases) {
        for (const IID* iid : all) {
            bool answered = false;
            for (const IID* answer : c.answers)
                answered = answered || answer == iid;
            const ULONG before = references(c.object);
            void* out = reinterpret_cast<void*>(1);
            const HRESULT result = c.object->QueryInterface(*iid, &out);
            if (answered) {
                EXPECT_EQ(result, S_OK) << c.name;
                EXPECT_EQ(out, static_cast<void*>(c.object)) << c.name;
                EXPECT_EQ(references(c.object), before + 1) << c.name;
                if (result == S_OK)
                    static_cast<IUnknown*>(out)->Release();
            } else {
                EXPECT_EQ(result, E_NOINTERFACE) << c.name;
                EXPECT_EQ(out, nullptr) << c.name;
                EXPECT_EQ(references(c.object), before) << c.name;
            }
        }
        EXPECT_EQ(c.object->QueryInterface(IID_IUnknown, nullptr), E_POINTER) << c.name;
    }
    surface->Release();
    texture->Release();
    indices->Release();
    vertices->Release();
    direct3D->Release();
}

TEST(Direct3DTest, CreateNeedsTheSdkVersion) {
    EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION - 1), nullptr);
    IDirect3D8* direct3D = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(direct3D, nullptr);
    EXPECT_EQ(direct3D->Release(), 0u);
}

TEST_F(DeviceTest, AdapterReportsItsModeCapsAndFormatPairs) {
    IDirect3D8* direct3D = test_.direct3D();
    D3DDISPLAYMODE mode;
    ASSERT_EQ(direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), D3D_OK);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    EXPECT_GT(mode.Width, 0u);
    D3DCAPS8 caps;
    ASSERT_EQ(direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    EXPECT_GE(caps.MaxSimultaneousTextures, 1u);
    EXPECT_LE(caps.MaxSimultaneousTextures, 8u);
    EXPECT_GE(caps.MaxTextureWidth, 1024u);
    EXPECT_EQ(caps.MaxActiveLights, 8u);
    EXPECT_EQ(direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_REF, &caps),
              D3DERR_INVALIDCALL);

    const struct {
        D3DFORMAT display, back;
        bool ok;
    } pairs[] = {
        {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, false}, {D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, true},
        {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, true},  {D3DFMT_R5G6B5, D3DFMT_R5G6B5, true},
        {D3DFMT_X1R5G5B5, D3DFMT_X1R5G5B5, true},  {D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5, false},
        {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, false}};
    for (const auto& p : pairs)
        EXPECT_EQ(SUCCEEDED(direct3D->CheckDeviceType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, p.display,
                                                      p.back, FALSE)),
                  p.ok)
            << p.display << "/" << p.back;
    EXPECT_EQ(direct3D->CheckDeviceType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                        D3DFMT_X8R8G8B8, TRUE),
              D3D_OK);
    for (D3DMULTISAMPLE_TYPE samples : {D3DMULTISAMPLE_2_SAMPLES, D3DMULTISAMPLE_4_SAMPLES})
        EXPECT_EQ(direct3D->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL,
                                                       D3DFMT_X8R8G8B8, TRUE, samples),
                  D3D_OK);
    EXPECT_NE(direct3D->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL,
                                                   D3DFMT_X8R8G8B8, TRUE, D3DMULTISAMPLE_3_SAMPLES),
              D3D_OK);
}

TEST(MultisampleTest, FourSamplesResolveForReadBack) {
    testsupport::TestDevice test;
    ASSERT_TRUE(test.Create(32, 32, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_4_SAMPLES)) << test.error();
    IDirect3DDevice8* device = test.device();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->SetVertexShader(kPretransformedFvf);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, kQuad, sizeof(PretransformedVertex)),
              D3D_OK);
    EXPECT_EQ(test.Pixel(3, 3), 0xFFFF0000u);
    EXPECT_EQ(test.Pixel(9, 3), 0xFF000000u);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(platform::d3d8_gl::GlErrorCount(), 0u);
}

} // namespace
} // namespace d3d8test
