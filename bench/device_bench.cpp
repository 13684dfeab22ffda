// Draws per second through the device (many small lit meshes with a world transform, a texture
// and a blend change between them) next to the same draws issued as raw GL calls in the same
// run. Needs an X display: run under tools/with-xserver.sh.
#include <benchmark/benchmark.h>

#include <d3d8.h>
#include <epoxy/gl.h>
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "support/test_device.h"

namespace {

// One mesh for each cell of the 16 x 16 grid that WorldOf lays out.
const int kMeshes = 256;
const UINT kSize = 256;

// Eight floats, 32 bytes, without padding. The raw GL path relies on this layout too: u starts
// after six floats, at byte 24.
struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
};

// The device on a window of its own (support/test_device.h), a quad and two textures.
struct Setup {
    testsupport::TestDevice real;
    IDirect3DDevice8* device = nullptr;
    IDirect3DVertexBuffer8* buffer = nullptr;
    IDirect3DTexture8* textures[2] = {};

    // On failure the pointers stay null, which the destructor accepts.
    bool Create() {
        if (!real.Create(kSize, kSize))
            return false;
        device = real.device();
        const Vertex quad[6] = {{-1, 1, 0, 0, 0, -1, 0, 0}, {1, 1, 0, 0, 0, -1, 1, 0},
                                {1, -1, 0, 0, 0, -1, 1, 1}, {-1, 1, 0, 0, 0, -1, 0, 0},
                                {1, -1, 0, 0, 0, -1, 1, 1}, {-1, -1, 0, 0, 0, -1, 0, 1}};
        device->CreateVertexBuffer(sizeof(quad), D3DUSAGE_WRITEONLY, 0x112, D3DPOOL_DEFAULT,
                                   &buffer);
        BYTE* data = nullptr;
        buffer->Lock(0, 0, &data, 0);
        std::memcpy(data, quad, sizeof(quad));
        buffer->Unlock();
        for (IDirect3DTexture8*& texture : textures) {
            device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
            D3DLOCKED_RECT locked;
            texture->LockRect(0, &locked, nullptr, 0);
            // Pitch is the driver's row length in bytes and may exceed 16 * 4, so the fill goes by
            // it. An alpha of 0x80 makes the texels about half transparent, so blending has a
            // visible effect.
            std::memset(locked.pBits, 0x80, 16 * locked.Pitch);
            texture->UnlockRect(0);
        }
        return true;
    }

    // The body runs before the members are destroyed, so the textures and the buffer go while
    // their device still exists.
    ~Setup() {
        for (IDirect3DTexture8* texture : textures)
            if (texture)
                texture->Release();
        if (buffer)
            buffer->Release();
        // `real` releases the device and the window.
    }
};

// Scales the quad to 0.1 across and puts the centres 0.12 apart, so neighbours do not overlap.
// Mesh 17 is in column 1, row 1, with its centre at -0.83, -0.83; mesh 255 ends up at 0.85, 0.85.
// The translation is in the fourth row, as Direct3D's row vectors want it.
D3DMATRIX WorldOf(int mesh) {
    D3DMATRIX m = {};
    m._11 = m._22 = m._33 = 0.05f;
    m._44 = 1.0f;
    m._41 = -0.95f + 0.12f * (mesh % 16);
    m._42 = -0.95f + 0.12f * (mesh / 16);
    m._43 = 0.5f;
    return m;
}

void BM_DeviceDraws(benchmark::State& state) {
    Setup setup;
    if (!setup.Create()) {
        state.SkipWithError("no device (no X display?)");
        return;
    }
    IDirect3DDevice8* device = setup.device;
    D3DLIGHT8 light = {};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 0};
    // The light travels along +z and the quad's normals point along -z, so the quads face it
    // squarely and get the full diffuse term.
    light.Direction = {0, 0, 1};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    D3DMATERIAL8 material = {};
    material.Diffuse = {1, 1, 1, 1};
    device->SetMaterial(&material);
    device->SetVertexShader(0x112);
    device->SetStreamSource(0, setup.buffer, sizeof(Vertex));
    D3DMATRIX worlds[kMeshes];
    // Computed ahead of the loop, so that the matrix arithmetic is not part of the timing.
    for (int mesh = 0; mesh < kMeshes; ++mesh)
        worlds[mesh] = WorldOf(mesh);
    for (auto _ : state) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000020, 1.0f, 0);
        device->BeginScene();
        // The texture changes with each draw and the blend state with every second one: meshes 0
        // to 3 use textures 0, 1, 0, 1 with blending off, off, on, on.
        for (int mesh = 0; mesh < kMeshes; ++mesh) {
            device->SetTransform(D3DTS_WORLD, &worlds[mesh]);
            device->SetTexture(0, setup.textures[mesh & 1]);
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, (mesh & 2) ? TRUE : FALSE);
            device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
        }
        device->EndScene();
        // Waits until the GPU has finished. Without it an iteration would time little more than
        // the queueing of commands.
        glFinish();
    }
    // kIsRate divides the total number of draws by the elapsed time, which is wall time because of
    // UseRealTime below.
    state.counters["draws_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kMeshes, benchmark::Counter::kIsRate);
}

// The same draws as plain GL: one program with a matrix uniform, the same texture and blend
// switches, no state tracking at all.
void BM_RawGlDraws(benchmark::State& state) {
    // Serves here for its window and GL context; the quad and textures that are drawn are created
    // again below with plain GL.
    Setup setup;
    if (!setup.Create()) {
        state.SkipWithError("no device (no X display?)");
        return;
    }
    const char* vertexSource = "#version 330 core\n"
                               "layout(location = 0) in vec3 p; layout(location = 2) in vec2 t;\n"
                               "uniform mat4 m; out vec2 uv;\n"
                               "void main() { gl_Position = m * vec4(p, 1.0); uv = t; }\n";
    const char* fragmentSource = "#version 330 core\n"
                                 "uniform sampler2D s; in vec2 uv; out vec4 c;\n"
                                 "void main() { c = texture(s, uv); }\n";
    auto compile = [](GLenum type, const char* source) {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    };
    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, vertexSource));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragmentSource));
    glLinkProgram(program);
    glUseProgram(program);
    const GLint matrix = glGetUniformLocation(program, "m");
    GLuint vertexArray, buffer, textures[2];
    // A core profile context draws only with a vertex array object bound, and the attribute set-up
    // below is recorded in it.
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    const Vertex quad[6] = {{-1, 1, 0, 0, 0, -1, 0, 0}, {1, 1, 0, 0, 0, -1, 1, 0},
                            {1, -1, 0, 0, 0, -1, 1, 1}, {-1, 1, 0, 0, 0, -1, 0, 0},
                            {1, -1, 0, 0, 0, -1, 1, 1}, {-1, -1, 0, 0, 0, -1, 0, 1}};
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    // Location 1 is left out, since this shader does no lighting and has no use for the normal.
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(24));
    unsigned char texels[16 * 16 * 4];
    std::memset(texels, 0x80, sizeof(texels));
    glGenTextures(2, textures);
    for (GLuint texture : textures) {
        glBindTexture(GL_TEXTURE_2D, texture);
        // GL_BGRA matches the byte order of D3DFMT_A8R8G8B8 in memory on a little-endian machine.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 16, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels);
        // The default minifying filter expects mip levels. With only level 0 present the texture
        // would be incomplete and would not sample its texels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    // Set once, as the loop only switches blending on and off.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    D3DMATRIX worlds[kMeshes];
    for (int mesh = 0; mesh < kMeshes; ++mesh)
        worlds[mesh] = WorldOf(mesh);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int mesh = 0; mesh < kMeshes; ++mesh) {
            // No transpose is needed: Direct3D's row-major matrix with the translation in its
            // fourth row has the same 16 floats in memory as GL's column-major one with the
            // translation in its fourth column.
            glUniformMatrix4fv(matrix, 1, GL_FALSE, &worlds[mesh]._11);
            glBindTexture(GL_TEXTURE_2D, textures[mesh & 1]);
            if (mesh & 2)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
            glDrawArrays(GL_TRIANGLES, 0, 6);
        }
        glFinish();
    }
    state.counters["draws_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kMeshes, benchmark::Counter::kIsRate);
    // Must happen while the context still exists, that is before Setup's destructor runs at the
    // end of the function.
    glDeleteTextures(2, textures);
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteProgram(program);
}

} // namespace

// Wall time is used because waiting for the GPU in glFinish need not show up as CPU time.
BENCHMARK(BM_DeviceDraws)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawGlDraws)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
