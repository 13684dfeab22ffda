// Directed scenes: small fixed cases beside the random ones, each a pre-transformed quad over
// the whole target with one thing under test. Their seeds start at kDirectedSeedBase.
#include "scene.h"

#include <cstring>

namespace differential {

namespace {

struct QuadVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse, specular;
    float u, v;
};

D3DMATRIX Identity() {
    D3DMATRIX m;
    std::memset(&m, 0, sizeof(m));
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Every state at a plain value: no lighting, no blending, no tests, stage 0 selecting the
// diffuse colour and alpha, the rest disabled.
Scene PlainQuad(uint64_t seed, D3DCOLOR diffuse, D3DCOLOR specular) {
    Scene s;
    std::memset(s.render, 0, sizeof(s.render));
    std::memset(s.stage, 0, sizeof(s.stage));
    s.seed = seed;
    s.fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;
    s.stride = VertexSize(s.fvf);
    DWORD* r = s.render;
    r[D3DRS_ZENABLE] = D3DZB_FALSE;
    r[D3DRS_FILLMODE] = D3DFILL_SOLID;
    r[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    r[D3DRS_ZWRITEENABLE] = FALSE;
    r[D3DRS_LASTPIXEL] = TRUE;
    r[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    r[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    r[D3DRS_CULLMODE] = D3DCULL_NONE;
    r[D3DRS_ZFUNC] = D3DCMP_ALWAYS;
    r[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    r[D3DRS_TEXTUREFACTOR] = 0xFF000000;
    r[D3DRS_CLIPPING] = TRUE;
    r[D3DRS_COLORVERTEX] = TRUE;
    r[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    r[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    r[D3DRS_COLORWRITEENABLE] = 0xF;
    r[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    for (int stage = 0; stage < kStages; ++stage) {
        DWORD* t = s.stage[stage];
        t[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        t[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        t[D3DTSS_COLORARG1] = stage == 0 ? D3DTA_DIFFUSE : D3DTA_TEXTURE;
        t[D3DTSS_ALPHAARG1] = stage == 0 ? D3DTA_DIFFUSE : D3DTA_TEXTURE;
        t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        t[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        t[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        t[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        t[D3DTSS_TEXCOORDINDEX] = 0;
        t[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
        t[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        t[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
        t[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        t[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
        s.stageTexture[stage] = -1;
        s.textureTransform[stage] = Identity();
    }
    s.world = s.view = s.projection = Identity();
    std::memset(&s.material, 0, sizeof(s.material));
    std::memset(s.lights, 0, sizeof(s.lights));
    for (int i = 0; i < kLights; ++i) {
        s.lights[i].Type = D3DLIGHT_DIRECTIONAL;
        s.lights[i].Direction = D3DVECTOR{0.0f, 0.0f, 1.0f};
        s.lightEnabled[i] = false;
    }
    s.viewport =
        D3DVIEWPORT8{0, 0, static_cast<DWORD>(kWidth), static_cast<DWORD>(kHeight), 0.0f, 1.0f};
    s.background = 0xFF000000;
    DrawDesc draw;
    draw.type = D3DPT_TRIANGLEFAN;
    draw.primitives = 2;
    draw.method = DrawMethod::kUserPointer;
    const float w = static_cast<float>(kWidth), h = static_cast<float>(kHeight);
    const QuadVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1.0f, diffuse, specular, 0.0f, 0.0f},
                                {w - 0.5f, -0.5f, 0.5f, 1.0f, diffuse, specular, 1.0f, 0.0f},
                                {w - 0.5f, h - 0.5f, 0.5f, 1.0f, diffuse, specular, 1.0f, 1.0f},
                                {-0.5f, h - 0.5f, 0.5f, 1.0f, diffuse, specular, 0.0f, 1.0f}};
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(quad);
    draw.vertices.assign(bytes, bytes + sizeof(quad));
    draw.vertexCount = 4;
    s.draws.push_back(draw);
    return s;
}

// Blending by the source alpha over the black background shows the stage cascade's alpha.
void ShowAlphaByBlending(Scene& s) {
    s.render[D3DRS_ALPHABLENDENABLE] = TRUE;
    s.render[D3DRS_SRCBLEND] = D3DBLEND_SRCALPHA;
    s.render[D3DRS_DESTBLEND] = D3DBLEND_INVSRCALPHA;
}

} // namespace

int DirectedSceneCount() {
    return 3;
}

Scene DirectedScene(uint64_t seed) {
    const int index = static_cast<int>(seed - kDirectedSeedBase);
    Scene s = PlainQuad(seed, 0x80402010, 0xFF102030);
    DWORD* t0 = s.stage[0];
    switch (index) {
    case 0: // the default stage 0 (MODULATE texture, current; SELECTARG1 texture), no texture
        t0[D3DTSS_COLOROP] = D3DTOP_MODULATE;
        t0[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        t0[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ShowAlphaByBlending(s);
        break;
    case 1: // an unbound texture as the second argument
        t0[D3DTSS_COLOROP] = D3DTOP_SUBTRACT;
        t0[D3DTSS_COLORARG1] = D3DTA_DIFFUSE | D3DTA_COMPLEMENT;
        t0[D3DTSS_COLORARG2] = D3DTA_TEXTURE | D3DTA_COMPLEMENT;
        break;
    default: // a vertex without a specular colour read as an argument, lighting off
        s.fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
        {
            // Drop the specular colour from the quad's vertices.
            DrawDesc& d = s.draws[0];
            std::vector<uint8_t> packed;
            for (UINT v = 0; v < d.vertexCount; ++v) {
                const uint8_t* vertex = d.vertices.data() + v * s.stride;
                packed.insert(packed.end(), vertex, vertex + 20);
                packed.insert(packed.end(), vertex + 24, vertex + 32);
            }
            d.vertices.swap(packed);
            s.stride = VertexSize(s.fvf);
        }
        t0[D3DTSS_COLORARG1] = D3DTA_SPECULAR;
        break;
    }
    return s;
}

} // namespace differential
