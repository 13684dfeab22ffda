// A readable account of a scene, printed beside each disagreement.
#include "scene.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace differential {

namespace {

const char* OperationName(DWORD op) {
    static const char* const kNames[] = {"?",
                                         "DISABLE",
                                         "SELECTARG1",
                                         "SELECTARG2",
                                         "MODULATE",
                                         "MODULATE2X",
                                         "MODULATE4X",
                                         "ADD",
                                         "ADDSIGNED",
                                         "ADDSIGNED2X",
                                         "SUBTRACT",
                                         "ADDSMOOTH",
                                         "BLENDDIFFUSEALPHA",
                                         "BLENDTEXTUREALPHA",
                                         "BLENDFACTORALPHA",
                                         "BLENDTEXTUREALPHAPM",
                                         "BLENDCURRENTALPHA",
                                         "PREMODULATE",
                                         "MODULATEALPHA_ADDCOLOR",
                                         "MODULATECOLOR_ADDALPHA",
                                         "MODULATEINVALPHA_ADDCOLOR",
                                         "MODULATEINVCOLOR_ADDALPHA",
                                         "BUMPENVMAP",
                                         "BUMPENVMAPLUMINANCE",
                                         "DOTPRODUCT3",
                                         "MULTIPLYADD",
                                         "LERP"};
    return op < sizeof(kNames) / sizeof(kNames[0]) ? kNames[op] : "?";
}

std::string ArgumentName(DWORD arg) {
    static const char* const kNames[] = {"DIFFUSE", "CURRENT",  "TEXTURE",
                                         "TFACTOR", "SPECULAR", "TEMP"};
    std::string name = (arg & D3DTA_SELECTMASK) < 6 ? kNames[arg & D3DTA_SELECTMASK] : "?";
    if (arg & D3DTA_COMPLEMENT)
        name += "|COMPLEMENT";
    if (arg & D3DTA_ALPHAREPLICATE)
        name += "|ALPHAREPLICATE";
    return name;
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}

std::string Color(const D3DCOLORVALUE& c) {
    return Format("(%.2f %.2f %.2f %.2f)", c.r, c.g, c.b, c.a);
}

} // namespace

std::string DescribeScene(const Scene& s) {
    std::string out;
    const DWORD* r = s.render;
    out +=
        Format("  fvf 0x%08lx (%s%s%s%s%s, %d sets) stride %u\n", (unsigned long)s.fvf,
               s.transformed() ? "XYZRHW" : "XYZ", (s.fvf & D3DFVF_NORMAL) ? " NORMAL" : "",
               (s.fvf & D3DFVF_PSIZE) ? " PSIZE" : "", (s.fvf & D3DFVF_DIFFUSE) ? " DIFFUSE" : "",
               (s.fvf & D3DFVF_SPECULAR) ? " SPECULAR" : "", s.texCoordSets(), s.stride);
    out += Format("  z %lu write %lu func %lu | fill %lu shade %lu cull %lu | colorwrite 0x%lx\n",
                  (unsigned long)r[D3DRS_ZENABLE], (unsigned long)r[D3DRS_ZWRITEENABLE],
                  (unsigned long)r[D3DRS_ZFUNC], (unsigned long)r[D3DRS_FILLMODE],
                  (unsigned long)r[D3DRS_SHADEMODE], (unsigned long)r[D3DRS_CULLMODE],
                  (unsigned long)r[D3DRS_COLORWRITEENABLE]);
    out += Format("  alphatest %lu func %lu ref %lu | blend %lu src %lu dest %lu op %lu | tfactor "
                  "0x%08lx\n",
                  (unsigned long)r[D3DRS_ALPHATESTENABLE], (unsigned long)r[D3DRS_ALPHAFUNC],
                  (unsigned long)r[D3DRS_ALPHAREF], (unsigned long)r[D3DRS_ALPHABLENDENABLE],
                  (unsigned long)r[D3DRS_SRCBLEND], (unsigned long)r[D3DRS_DESTBLEND],
                  (unsigned long)r[D3DRS_BLENDOP], (unsigned long)r[D3DRS_TEXTUREFACTOR]);
    out += Format("  lighting %lu specular %lu ambient 0x%08lx colorvertex %lu localviewer %lu "
                  "normalize %lu sources d%lu s%lu a%lu e%lu\n",
                  (unsigned long)r[D3DRS_LIGHTING], (unsigned long)r[D3DRS_SPECULARENABLE],
                  (unsigned long)r[D3DRS_AMBIENT], (unsigned long)r[D3DRS_COLORVERTEX],
                  (unsigned long)r[D3DRS_LOCALVIEWER], (unsigned long)r[D3DRS_NORMALIZENORMALS],
                  (unsigned long)r[D3DRS_DIFFUSEMATERIALSOURCE],
                  (unsigned long)r[D3DRS_SPECULARMATERIALSOURCE],
                  (unsigned long)r[D3DRS_AMBIENTMATERIALSOURCE],
                  (unsigned long)r[D3DRS_EMISSIVEMATERIALSOURCE]);
    if (r[D3DRS_FOGENABLE]) {
        float start, end, density;
        std::memcpy(&start, &r[D3DRS_FOGSTART], sizeof(start));
        std::memcpy(&end, &r[D3DRS_FOGEND], sizeof(end));
        std::memcpy(&density, &r[D3DRS_FOGDENSITY], sizeof(density));
        out += Format("  fog color 0x%08lx table %lu vertex %lu range %lu start %.3f end %.3f "
                      "density %.3f\n",
                      (unsigned long)r[D3DRS_FOGCOLOR], (unsigned long)r[D3DRS_FOGTABLEMODE],
                      (unsigned long)r[D3DRS_FOGVERTEXMODE], (unsigned long)r[D3DRS_RANGEFOGENABLE],
                      start, end, density);
    }
    if (s.lit()) {
        out += "  material d" + Color(s.material.Diffuse) + " a" + Color(s.material.Ambient) +
               " s" + Color(s.material.Specular) + " e" + Color(s.material.Emissive) +
               Format(" power %.2f\n", s.material.Power);
        for (int i = 0; i < kLights; ++i) {
            if (!s.lightEnabled[i])
                continue;
            const D3DLIGHT8& l = s.lights[i];
            static const char* const kTypes[] = {"?", "point", "spot", "directional"};
            out += Format("  light %d %s d", i, kTypes[l.Type]) + Color(l.Diffuse) + " s" +
                   Color(l.Specular) + " a" + Color(l.Ambient) +
                   Format(" pos (%.2f %.2f %.2f) dir (%.2f %.2f %.2f) range %.2f att %.2f %.2f "
                          "%.2f theta %.2f phi %.2f falloff %.2f\n",
                          l.Position.x, l.Position.y, l.Position.z, l.Direction.x, l.Direction.y,
                          l.Direction.z, l.Range, l.Attenuation0, l.Attenuation1, l.Attenuation2,
                          l.Theta, l.Phi, l.Falloff);
        }
    }
    for (int i = 0; i < s.activeStages(); ++i) {
        const DWORD* t = s.stage[i];
        out += Format(
            "  stage %d color %s(%s, %s, %s) alpha %s(%s, %s, %s)%s", i,
            OperationName(t[D3DTSS_COLOROP]), ArgumentName(t[D3DTSS_COLORARG1]).c_str(),
            ArgumentName(t[D3DTSS_COLORARG2]).c_str(), ArgumentName(t[D3DTSS_COLORARG0]).c_str(),
            OperationName(t[D3DTSS_ALPHAOP]), ArgumentName(t[D3DTSS_ALPHAARG1]).c_str(),
            ArgumentName(t[D3DTSS_ALPHAARG2]).c_str(), ArgumentName(t[D3DTSS_ALPHAARG0]).c_str(),
            t[D3DTSS_RESULTARG] == D3DTA_TEMP ? " ->TEMP" : "");
        if (s.hasTexture(i)) {
            const TextureDesc& tex = s.textures[s.stageTexture[i]];
            out += Format(" | texture fmt %d %ux%u levels %u pattern %d | tci 0x%lx ttff 0x%lx "
                          "addr %lu/%lu filter %lu/%lu/%lu maxmip %lu",
                          tex.format, tex.width, tex.height, tex.levels, tex.pattern,
                          (unsigned long)t[D3DTSS_TEXCOORDINDEX],
                          (unsigned long)t[D3DTSS_TEXTURETRANSFORMFLAGS],
                          (unsigned long)t[D3DTSS_ADDRESSU], (unsigned long)t[D3DTSS_ADDRESSV],
                          (unsigned long)t[D3DTSS_MAGFILTER], (unsigned long)t[D3DTSS_MINFILTER],
                          (unsigned long)t[D3DTSS_MIPFILTER], (unsigned long)t[D3DTSS_MAXMIPLEVEL]);
        } else {
            out += " | no texture";
        }
        out += "\n";
    }
    out += Format("  viewport %lu %lu %lux%lu z %.2f..%.2f, %u clears, %u draws:",
                  (unsigned long)s.viewport.X, (unsigned long)s.viewport.Y,
                  (unsigned long)s.viewport.Width, (unsigned long)s.viewport.Height,
                  s.viewport.MinZ, s.viewport.MaxZ, static_cast<unsigned>(s.clears.size()),
                  static_cast<unsigned>(s.draws.size()));
    for (const DrawDesc& d : s.draws)
        out += Format(" type %d x%u method %d;", d.type, d.primitives, static_cast<int>(d.method));
    out += "\n";
    return out;
}

} // namespace differential
