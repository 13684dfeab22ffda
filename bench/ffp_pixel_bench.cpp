// What the generated fixed-function programs cost per pixel, against hand-written programs that
// compute the same colour. On the device's own context (a test device's window), full-screen
// passes at 798x579 are drawn N times per variant with raw GL; the figure is CPU time per pass
// over every thread of the process (a software rasteriser shades on threads of its own), the
// variants interleaved round after round and reported as medians with their ratio to the
// state's minimal program. Each state is one the demo draws:
//   level   lit per vertex by a directional and a point light, specular, texture x diffuse,
//           trilinear, depth LESSEQUAL with writes
//   sky     unlit, one texture, no vertex colour, depth LESSEQUAL with writes
//   cloud   as the sky, blended additively (ONE, ONE)
//   sprite  pre-transformed, texture x vertex colour, alpha test GREATER 0, blended
//           SRCALPHA / INVSRCALPHA
// Every variant marked "same colour" is read back and compared with the generated program's
// pixels. Needs an X display: run under tools/with-xserver.sh; pin it with taskset.
//   bench_ffp_pixel_bench [passes per round] [rounds]
#include <d3d8.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "d3d8_gl/ffp_key.h"
#include "d3d8_gl/ffp_uniforms.h"
#include "d3d8_gl/program_cache.h"
#include "d3d8_gl/shader_gen.h"
#include "support/test_device.h"

namespace {

using platform::d3d8_gl::FfpKey;
using platform::d3d8_gl::FfpUniforms;

const int kWidth = 798;
enum { kTiled, kTiledOpaque, kTiledBilinear, kOverlay };
const int kHeight = 579;

double ProcessCpuMs() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A shader of the bench's own; a source that does not compile ends the bench.
GLuint Compile(GLenum type, const std::string& source) {
    const GLuint shader = platform::d3d8_gl::CompileShader(type, source);
    if (!shader)
        std::exit(1);
    return shader;
}

GLuint Link(const std::string& vertex, const std::string& fragment) {
    GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, vertex));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, fragment));
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::fprintf(stderr, "does not link\n");
        std::exit(1);
    }
    GLuint block = glGetUniformBlockIndex(program, "Ffp");
    if (block != GL_INVALID_INDEX)
        glUniformBlockBinding(program, block, 0);
    glUseProgram(program);
    GLint sampler = glGetUniformLocation(program, "uSampler0");
    if (sampler >= 0)
        glUniform1i(sampler, 0);
    return program;
}

// The generated vertex program with its outputs replaced: the same per-vertex values, handed
// on as `declarations` say and stored by `stores` (which read vDiffuse, vSpecular, vTex0).
std::string RewireVertex(const std::string& generated, const std::string& declarations,
                         const std::string& stores) {
    std::string out;
    size_t at = 0;
    while (at < generated.size()) {
        size_t end = generated.find('\n', at);
        if (end == std::string::npos)
            end = generated.size();
        const std::string line = generated.substr(at, end - at);
        at = end + 1;
        if (line.rfind("out vec4 vPack", 0) == 0 || line.rfind("flat out vec4 vPack", 0) == 0 ||
            line.rfind("    vPack", 0) == 0)
            continue;
        if (line.rfind("void main", 0) == 0)
            out += declarations;
        if (line == "}")
            out += stores;
        out += line + "\n";
    }
    return out;
}

const char* const kHead = "#version 330 core\n";

// One program to time: the generated pair or a hand-written fragment program over the
// generated vertex program's values.
struct Variant {
    const char* name;
    bool sameColour;          // expected to give the generated program's pixels exactly
    std::string declarations; // vertex outputs (empty: the generated pair as it is)
    std::string stores;
    std::string fragment;
    GLuint program = 0;
    size_t differ = 0;                // pixels unlike the generated program's
    std::vector<double> samples = {}; // CPU ms per pass, one a round
    int texture = kTiled;             // or kTiledOpaque (alpha swizzled to one), kTiledBilinear
    bool depth = true;                // the depth test and writes
    bool sampler = false;             // a sampler object set as the device sets its own
};

struct State {
    const char* name;
    FfpKey key;
    bool blend;
    GLenum source, destination;
    bool transformed;
    std::vector<Variant> variants;
};

FfpKey StageKey(uint32_t fvf, uint8_t alphaOp, uint8_t alphaArg2) {
    FfpKey key;
    std::memset(&key, 0, sizeof(key));
    key.fvf = fvf;
    key.specular = 1; // the demo leaves specular on for every draw
    key.stages[0].colorOp = D3DTOP_MODULATE;
    key.stages[0].colorArg[0] = D3DTA_CURRENT;
    key.stages[0].colorArg[1] = D3DTA_TEXTURE;
    key.stages[0].colorArg[2] = D3DTA_CURRENT;
    key.stages[0].alphaOp = alphaOp;
    key.stages[0].alphaArg[0] = D3DTA_CURRENT;
    key.stages[0].alphaArg[1] = D3DTA_TEXTURE;
    key.stages[0].alphaArg[2] = alphaArg2;
    key.stages[0].hasTexture = 1;
    return key;
}

std::string Fragment(const std::string& inputs, const std::string& body) {
    return std::string(kHead) + inputs +
           "uniform sampler2D uSampler0;\nout vec4 fragColor;\nvoid main() {\n" + body + "}\n";
}

std::vector<State> States() {
    std::vector<State> states;
    const std::string sep = "out vec3 vD;\nout vec3 vS;\nout vec2 vT;\n";
    const std::string sepIn = "in vec3 vD;\nin vec3 vS;\nin vec2 vT;\n";
    const std::string sepStores =
        "    vD = vDiffuse.rgb;\n    vS = vSpecular.rgb;\n    vT = vTex0.xy;\n";
    {
        State s{
            "level",
            StageKey(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, D3DTOP_SELECTARG1, D3DTA_CURRENT),
            false,
            GL_ONE,
            GL_ZERO,
            false,
            {}};
        s.key.lighting = 1;
        s.key.lightCount = 2;
        s.key.lightType[0] = D3DLIGHT_DIRECTIONAL;
        s.key.lightType[1] = D3DLIGHT_POINT;
        s.variants.push_back({"generated", true, "", "", "", 0, {}});
        s.variants.push_back(
            {"minimal",
             true,
             sep,
             sepStores,
             Fragment(sepIn, "    vec4 t = texture(uSampler0, vT);\n"
                             "    fragColor = vec4(min(t.rgb * vD + vS, 1.0), t.a);\n"),
             0,
             {}});
        s.variants.push_back({"min, no clamp",
                              true,
                              sep,
                              sepStores,
                              Fragment(sepIn, "    vec4 t = texture(uSampler0, vT);\n"
                                              "    fragColor = vec4(t.rgb * vD + vS, t.a);\n"),
                              0,
                              {}});
        s.variants.push_back(
            {"min, both clamps",
             true,
             sep,
             sepStores,
             Fragment(sepIn, "    vec4 t = texture(uSampler0, vT);\n"
                             "    vec4 c = clamp(vec4(t.rgb * vD, t.a), 0.0, 1.0);\n"
                             "    fragColor = vec4(clamp(c.rgb + vS, 0.0, 1.0), c.a);\n"),
             0,
             {}});
        s.variants.push_back(
            {"min, 2 vec4 slots",
             true,
             "out vec4 vA;\nout vec4 vB;\n",
             "    vA = vec4(vDiffuse.rgb, vSpecular.r);\n"
             "    vB = vec4(vSpecular.gb, vTex0.xy);\n",
             Fragment("in vec4 vA;\nin vec4 vB;\n",
                      "    vec4 t = texture(uSampler0, vB.zw);\n"
                      "    fragColor = vec4(min(t.rgb * vA.rgb + vec3(vA.w, vB.xy), 1.0), t.a);\n"),
             0,
             {}});
        s.variants.push_back(
            {"min, 3 vec4 slots",
             true,
             "out vec4 vA;\nout vec4 vB;\nout vec4 vC;\n",
             "    vA = vDiffuse;\n    vB = vSpecular;\n    vC = vTex0;\n",
             Fragment("in vec4 vA;\nin vec4 vB;\nin vec4 vC;\n",
                      "    vec4 t = texture(uSampler0, vC.xy);\n"
                      "    fragColor = vec4(min(t.rgb * vA.rgb + vB.rgb, 1.0), t.a);\n"),
             0,
             {}});
        s.variants.push_back(
            {"min, noperspective",
             false,
             "noperspective out vec3 vD;\nnoperspective out vec3 vS;\nout vec2 vT;\n",
             sepStores,
             Fragment("noperspective in vec3 vD;\nnoperspective in vec3 vS;\nin vec2 vT;\n",
                      "    vec4 t = texture(uSampler0, vT);\n"
                      "    fragColor = vec4(min(t.rgb * vD + vS, 1.0), t.a);\n"),
             0,
             {}});
        s.variants.push_back({"min, flat colours",
                              false,
                              "flat out vec3 vD;\nflat out vec3 vS;\nout vec2 vT;\n",
                              sepStores,
                              Fragment("flat in vec3 vD;\nflat in vec3 vS;\nin vec2 vT;\n",
                                       "    vec4 t = texture(uSampler0, vT);\n"
                                       "    fragColor = vec4(min(t.rgb * vD + vS, 1.0), t.a);\n"),
                              0,
                              {}});
        s.variants.push_back(
            {"min, no specular",
             false,
             "out vec3 vD;\nout vec2 vT;\n",
             "    vD = vDiffuse.rgb;\n    vT = vTex0.xy;\n",
             Fragment("in vec3 vD;\nin vec2 vT;\n", "    vec4 t = texture(uSampler0, vT);\n"
                                                    "    fragColor = vec4(t.rgb * vD, t.a);\n"),
             0,
             {}});
        s.variants.push_back(
            {"min, bilinear, one level", false, sep, sepStores, s.variants[1].fragment, 0, 0});
        s.variants.back().texture = kTiledBilinear;
        s.variants.push_back(
            {"min, device's sampler object", true, sep, sepStores, s.variants[1].fragment, 0, 0});
        s.variants.back().sampler = true;
        s.variants.push_back(
            {"min, no depth test", true, sep, sepStores, s.variants[1].fragment, 0, 0});
        s.variants.back().depth = false;
        s.variants.push_back({"min, no texture", false, sep, sepStores,
                              Fragment(sepIn, "    fragColor = vec4(min(vD + vS, 1.0), 1.0);\n"), 0,
                              0});
        s.variants.push_back(
            {"min, discard never taken",
             true,
             sep,
             sepStores,
             Fragment(sepIn, "    vec4 t = texture(uSampler0, vT);\n"
                             "    if (t.a < -1.0) discard;\n"
                             "    fragColor = vec4(min(t.rgb * vD + vS, 1.0), t.a);\n"),
             0,
             {}});
        s.variants.push_back(
            {"min, alpha from block",
             true,
             sep,
             sepStores,
             Fragment(std::string(platform::d3d8_gl::kFfpUniformBlockGlsl) + sepIn,
                      "    vec4 t = texture(uSampler0, vT);\n"
                      "    float a = clamp(uMaterialDiffuse.a, 0.0, 1.0);\n"
                      "    fragColor = vec4(min(t.rgb * vD + vS, 1.0), t.a * a);\n"),
             0,
             {}});
        states.push_back(s);
    }
    const std::string texOnly = "out vec2 vT;\n";
    const std::string texStores = "    vT = vTex0.xy;\n";
    for (const char* name : {"sky", "cloud"}) {
        const bool cloud = name[0] == 'c';
        State s{name,   StageKey(D3DFVF_XYZ | D3DFVF_TEX1, D3DTOP_SELECTARG1, D3DTA_CURRENT),
                cloud,  GL_ONE,
                GL_ONE, false,
                {}};
        s.key.stages[0].transformCount = 2;
        s.variants.push_back({"generated", true, "", "", "", 0, {}});
        s.variants.push_back(
            {"minimal",
             true,
             texOnly,
             texStores,
             Fragment("in vec2 vT;\n", "    fragColor = texture(uSampler0, vT);\n"),
             0,
             {}});
        s.variants.push_back(
            {"min, clamped",
             true,
             texOnly,
             texStores,
             Fragment("in vec2 vT;\n",
                      "    fragColor = clamp(texture(uSampler0, vT), 0.0, 1.0);\n"),
             0,
             {}});
        s.variants.push_back(
            {"min, texture alpha as one", true, texOnly, texStores,
             Fragment("in vec2 vT;\n", "    fragColor = texture(uSampler0, vT);\n"), 0, 0});
        s.variants.back().texture = kTiledOpaque;
        s.variants.push_back({"min, device's sampler object", true, texOnly, texStores,
                              s.variants[1].fragment, 0, 0});
        s.variants.back().sampler = true;
        s.variants.push_back(
            {"min, vec4 slot",
             true,
             "out vec4 vA;\n",
             "    vA = vTex0;\n",
             Fragment("in vec4 vA;\n", "    fragColor = texture(uSampler0, vA.xy);\n"),
             0,
             {}});
        states.push_back(s);
    }
    {
        State s{
            "sprite",
            StageKey(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, D3DTOP_MODULATE, D3DTA_DIFFUSE),
            true,
            GL_SRC_ALPHA,
            GL_ONE_MINUS_SRC_ALPHA,
            true,
            {}};
        s.key.stages[0].colorArg[2] = D3DTA_DIFFUSE;
        s.key.stages[0].colorArg[0] = D3DTA_CURRENT;
        s.key.stages[0].alphaArg[0] = D3DTA_CURRENT;
        s.key.alphaFunc = D3DCMP_GREATER;
        const std::string decl = "out vec4 vD;\nout vec2 vT;\n";
        const std::string stores = "    vD = vDiffuse;\n    vT = vTex0.xy;\n";
        const std::string in = "in vec4 vD;\nin vec2 vT;\n";
        s.variants.push_back({"generated", true, "", "", "", 0, {}});
        s.variants.push_back({"minimal",
                              true,
                              decl,
                              stores,
                              Fragment(in, "    vec4 c = texture(uSampler0, vT) * vD;\n"
                                           "    if (c.a * 255.0 < 0.5) discard;\n"
                                           "    fragColor = c;\n"),
                              0,
                              {}});
        s.variants.push_back({"min, no discard",
                              false,
                              decl,
                              stores,
                              Fragment(in, "    fragColor = texture(uSampler0, vT) * vD;\n"),
                              0,
                              {}});
        s.variants.push_back(
            {"min, generated test",
             true,
             std::string(decl),
             stores,
             Fragment(std::string(platform::d3d8_gl::kFfpUniformBlockGlsl) + in,
                      "    vec4 c = clamp(texture(uSampler0, vT) * vD, 0.0, 1.0);\n"
                      "    float alpha8 = floor(c.a * 255.0 + 0.5);\n"
                      "    if (!(alpha8 > uAlphaReference)) discard;\n"
                      "    fragColor = c;\n"),
             0,
             {}});
        states.push_back(s);
    }
    return states;
}

// The demo's lights and material, in camera space; the camera at the origin, the quad at z 0.5.
void FillUniforms(FfpUniforms& u) {
    std::memset(&u, 0, sizeof(u));
    for (float* m : {u.worldView, u.projection, u.normalMatrix})
        for (int i = 0; i < 4; ++i)
            m[i * 5] = 1.0f;
    // Four repeats of the texture across the screen: a little minification, two mip levels.
    u.texture[0][0] = u.texture[0][5] = 4.0f;
    u.texture[0][15] = 1.0f;
    const float md[4] = {0.8f, 0.8f, 0.8f, 1.0f}, ma[4] = {0.3f, 0.3f, 0.3f, 1.0f};
    const float ms[4] = {0.12f, 0.12f, 0.12f, 1.0f};
    std::memcpy(u.materialDiffuse, md, sizeof(md));
    std::memcpy(u.materialAmbient, ma, sizeof(ma));
    std::memcpy(u.materialSpecular, ms, sizeof(ms));
    u.materialPower = 18.0f;
    for (float& c : u.globalAmbient)
        c = 0.4f;
    const float viewport[4] = {0, 0, float(kWidth), float(kHeight)};
    std::memcpy(u.viewport, viewport, sizeof(viewport));
    u.target[0] = 1.0f;
    u.target[1] = 1.0f / 256.0f;
    u.pixelOffset[0] = 1.0f / kWidth;
    u.pixelOffset[1] = (2.0f * u.target[1] - 1.0f) / kHeight;
    const float s = 1.0f / std::sqrt(3.0f);
    const float light0[7][4] = {{0.2f, 0.2f, 0.8f, 0}, {1, 1, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
                                {s, -s, s, 0},         {0, 0, 0, 0}, {0, 0, 0, 0}};
    const float light1[7][4] = {
        {1, 0.6f, 0.25f, 0}, {1, 0.5f, 0.25f, 0}, {0, 0, 0, 0}, {0.3f, 0.2f, 0.2f, 2.5f},
        {0, 0, 1, 0},        {1, 0, 0, 0},        {0, 0, 0, 0}};
    std::memcpy(&u.lights[0], light0, sizeof(light0));
    std::memcpy(&u.lights[1], light1, sizeof(light1));
}

// Noise with a few fully transparent runs, so that the alpha test discards some pixels.
GLuint MakeTexture(int width, int height, bool mipmaps, GLenum wrap) {
    std::vector<unsigned char> texels(size_t(width) * height * 4);
    unsigned seed = 12345;
    for (size_t i = 0; i < texels.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        texels[i] = static_cast<unsigned char>(seed >> 16);
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 8; ++x)
            texels[(size_t(y) * width + x) * 4 + 3] = 0;
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 texels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return texture;
}

struct Vertex {
    float x, y, z, w; // clip position, or pixel position and rhw for the sprite
    float nx, ny, nz;
    unsigned char bgra[4];
    float u, v;
};

void SetUpGeometry(GLuint& vertexArray, GLuint& buffers) {
    // Two quads: 0..5 untransformed (clip = eye), 6..11 pre-transformed in pixels.
    const float W = kWidth, H = kHeight;
    const Vertex v[12] = {
        {-1, -1, 0.5f, 1, 0.2f, 0.1f, -1, {200, 150, 250, 255}, 0, 1},
        {1, -1, 0.5f, 1, -0.2f, 0.1f, -1, {150, 250, 200, 255}, 1, 1},
        {1, 1, 0.5f, 1, -0.2f, -0.1f, -1, {250, 200, 150, 128}, 1, 0},
        {-1, -1, 0.5f, 1, 0.2f, 0.1f, -1, {200, 150, 250, 255}, 0, 1},
        {1, 1, 0.5f, 1, -0.2f, -0.1f, -1, {250, 200, 150, 128}, 1, 0},
        {-1, 1, 0.5f, 1, 0.2f, -0.1f, -1, {180, 180, 180, 200}, 0, 0},
        {-0.5f, -0.5f, 0, 1, 0, 0, 0, {200, 150, 250, 255}, 0, 0},
        {W - 0.5f, -0.5f, 0, 1, 0, 0, 0, {150, 250, 200, 255}, 1, 0},
        {W - 0.5f, H - 0.5f, 0, 1, 0, 0, 0, {250, 200, 150, 128}, 1, 1},
        {-0.5f, -0.5f, 0, 1, 0, 0, 0, {200, 150, 250, 255}, 0, 0},
        {W - 0.5f, H - 0.5f, 0, 1, 0, 0, 0, {250, 200, 150, 128}, 1, 1},
        {-0.5f, H - 0.5f, 0, 1, 0, 0, 0, {180, 180, 180, 200}, 0, 1},
    };
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers);
    glBufferData(GL_ARRAY_BUFFER, sizeof(v), v, GL_STATIC_DRAW);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(16));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(28));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(32));
}

GLuint deviceSampler = 0;

// As the device's backend sets the sampler of a stage: every parameter given, the border colour
// and a bias of zero included.
GLuint MakeDeviceSampler() {
    GLuint sampler;
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
    const float border[4] = {0, 0, 0, 0};
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, 0.0f);
    return sampler;
}

void Prepare(const State& state, const Variant& variant, GLuint texture) {
    glUseProgram(variant.program);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindSampler(0, variant.sampler ? deviceSampler : 0);
    if (variant.depth)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    if (state.blend) {
        glEnable(GL_BLEND);
        glBlendFunc(state.source, state.destination);
    } else {
        glDisable(GL_BLEND);
    }
}

void Draw(const State& state) {
    glDrawArrays(GL_TRIANGLES, state.transformed ? 6 : 0, 6);
}

std::vector<unsigned char> Frame() {
    std::vector<unsigned char> pixels(size_t(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int passes = argc > 1 ? std::atoi(argv[1]) : 60;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    testsupport::TestDevice real;
    if (!real.Create(kWidth, kHeight)) {
        std::fprintf(stderr, "no device: %s\n", real.error().c_str());
        return 1;
    }
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWidth, kHeight);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    GLuint vertexArray, buffer, uniforms;
    SetUpGeometry(vertexArray, buffer);
    FfpUniforms u;
    FillUniforms(u);
    glGenBuffers(1, &uniforms);
    glBindBuffer(GL_UNIFORM_BUFFER, uniforms);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(u), &u, GL_STATIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, uniforms);
    glActiveTexture(GL_TEXTURE0);
    const GLuint textures[4] = {
        MakeTexture(256, 256, true, GL_REPEAT), MakeTexture(256, 256, true, GL_REPEAT),
        MakeTexture(256, 256, false, GL_REPEAT), MakeTexture(1024, 128, true, GL_CLAMP_TO_EDGE)};
    deviceSampler = MakeDeviceSampler();
    glBindTexture(GL_TEXTURE_2D, textures[kTiledOpaque]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);

    std::vector<State> states = States();
    for (State& state : states) {
        const std::string vertex = platform::d3d8_gl::GenerateVertexShader(state.key);
        const std::string fragment = platform::d3d8_gl::GenerateFragmentShader(state.key);
        for (Variant& v : state.variants)
            v.program = v.fragment.empty()
                            ? Link(vertex, fragment)
                            : Link(RewireVertex(vertex, v.declarations, v.stores), v.fragment);
    }
    // Identical pixels first: one pass of each variant over the same cleared frame.
    for (State& state : states) {
        std::vector<unsigned char> reference;
        for (Variant& v : state.variants) {
            const GLuint texture = textures[state.transformed ? kOverlay : v.texture];
            glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
            glClearDepth(1.0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            Prepare(state, v, texture);
            Draw(state);
            std::vector<unsigned char> frame = Frame();
            if (reference.empty()) {
                reference = frame;
                continue;
            }
            size_t differ = 0;
            for (size_t i = 0; i < frame.size(); i += 4)
                differ += std::memcmp(&frame[i], &reference[i], 3) != 0;
            v.differ = differ;
            if (v.sameColour && differ)
                std::printf("%-7s %-26s %zu pixels differ from the generated program's\n",
                            state.name, v.name, differ);
        }
    }
    for (int round = 0; round < rounds; ++round)
        for (State& state : states) {
            // Turned over every other round, so that neither order is favoured.
            for (size_t i = 0; i < state.variants.size(); ++i) {
                Variant& v = state.variants[round % 2 ? state.variants.size() - 1 - i : i];
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                Prepare(state, v, textures[state.transformed ? kOverlay : v.texture]);
                Draw(state);
                glFinish();
                const double start = ProcessCpuMs();
                for (int pass = 0; pass < passes; ++pass)
                    Draw(state);
                glFinish();
                v.samples.push_back((ProcessCpuMs() - start) / passes);
            }
        }
    std::printf("CPU ms per full-screen pass (%dx%d), median of %d rounds of %d passes\n", kWidth,
                kHeight, rounds, passes);
    std::printf("%-7s %-26s %9s %9s  %s\n", "state", "program", "CPU ms", "/minimal",
                "pixels unlike the generated");
    for (const State& state : states) {
        double minimal = 0.0;
        for (const Variant& v : state.variants)
            if (std::strcmp(v.name, "minimal") == 0)
                minimal = Median(v.samples);
        for (const Variant& v : state.variants)
            std::printf("%-7s %-26s %9.3f %8.3fx  %zu%s\n", state.name, v.name, Median(v.samples),
                        minimal > 0 ? Median(v.samples) / minimal : 0.0, v.differ,
                        v.sameColour ? "" : " (another colour by design)");
    }
    glDeleteTextures(4, textures);
    glDeleteSamplers(1, &deviceSampler);
    glDeleteBuffers(1, &buffer);
    glDeleteBuffers(1, &uniforms);
    glDeleteVertexArrays(1, &vertexArray);
    return 0;
}
