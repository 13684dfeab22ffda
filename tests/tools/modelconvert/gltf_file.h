// Small glTF 2.0 files for the converter's tests: triangle meshes with positions, normals and
// texture coordinates in one base64 buffer, materials with a base colour and an optional PNG
// texture embedded as a data URI.
#pragma once

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace converttest {

struct GltfVertex {
    float x, y, z, nx, ny, nz, u, v;
};

struct GltfPrimitive {
    std::vector<GltfVertex> vertices;
    std::vector<uint16_t> indices;
    int material = 0;
};

struct GltfMaterial {
    std::string name;
    float colour[4] = {1, 1, 1, 1};
    std::string png; // the bytes of a PNG image, or none
};

// An RGBA image as PNG bytes.
inline std::string PngBytes(int width, int height, const std::vector<uint32_t>& rgba) {
    std::vector<uint8_t> bytes;
    for (uint32_t p : rgba) {
        bytes.push_back(uint8_t(p >> 24));
        bytes.push_back(uint8_t(p >> 16));
        bytes.push_back(uint8_t(p >> 8));
        bytes.push_back(uint8_t(p));
    }
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, bytes.data(), 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&image, &out[0], &size, 0, bytes.data(), 0, nullptr);
    png_image_free(&image);
    out.resize(size);
    return out;
}

inline std::string Base64(const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size())
            n |= uint8_t(bytes[i + 2]);
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}

// The text of a .gltf file with one mesh of the given primitives.
inline std::string GltfText(const std::vector<GltfPrimitive>& primitives,
                            const std::vector<GltfMaterial>& materials) {
    std::string buffer, views, accessors, meshPrimitives;
    int view = 0;
    auto addView = [&](const void* data, size_t size, int target) {
        while (buffer.size() % 4)
            buffer += '\0';
        views += std::string(view ? "," : "") +
                 "{\"buffer\":0,\"byteOffset\":" + std::to_string(buffer.size()) +
                 ",\"byteLength\":" + std::to_string(size) +
                 ",\"target\":" + std::to_string(target) + "}";
        buffer.append(static_cast<const char*>(data), size);
        return view++;
    };
    int accessor = 0;
    auto addAccessor = [&](int bufferView, int componentType, size_t count, const char* type,
                           const std::string& extra) {
        accessors +=
            std::string(accessor ? "," : "") + "{\"bufferView\":" + std::to_string(bufferView) +
            ",\"componentType\":" + std::to_string(componentType) +
            ",\"count\":" + std::to_string(count) + ",\"type\":\"" + type + "\"" + extra + "}";
        return accessor++;
    };
    for (size_t p = 0; p < primitives.size(); ++p) {
        const GltfPrimitive& prim = primitives[p];
        std::vector<float> positions, normals, uvs;
        float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
        for (const GltfVertex& v : prim.vertices) {
            const float pos[3] = {v.x, v.y, v.z};
            for (int k = 0; k < 3; ++k) {
                positions.push_back(pos[k]);
                lo[k] = std::min(lo[k], pos[k]);
                hi[k] = std::max(hi[k], pos[k]);
            }
            normals.insert(normals.end(), {v.nx, v.ny, v.nz});
            uvs.insert(uvs.end(), {v.u, v.v});
        }
        auto vec3 = [](const float* f) {
            return std::to_string(f[0]) + "," + std::to_string(f[1]) + "," + std::to_string(f[2]);
        };
        const int pv = addView(positions.data(), positions.size() * 4, 34962);
        const int pa = addAccessor(pv, 5126, prim.vertices.size(), "VEC3",
                                   ",\"min\":[" + vec3(lo) + "],\"max\":[" + vec3(hi) + "]");
        const int na = addAccessor(addView(normals.data(), normals.size() * 4, 34962), 5126,
                                   prim.vertices.size(), "VEC3", "");
        const int ta = addAccessor(addView(uvs.data(), uvs.size() * 4, 34962), 5126,
                                   prim.vertices.size(), "VEC2", "");
        const int ia = addAccessor(addView(prim.indices.data(), prim.indices.size() * 2, 34963),
                                   5123, prim.indices.size(), "SCALAR", "");
        meshPrimitives +=
            std::string(p ? "," : "") + "{\"attributes\":{\"POSITION\":" + std::to_string(pa) +
            ",\"NORMAL\":" + std::to_string(na) + ",\"TEXCOORD_0\":" + std::to_string(ta) +
            "},\"indices\":" + std::to_string(ia) +
            ",\"material\":" + std::to_string(prim.material) + "}";
    }
    std::string materialText, images, textures;
    int texture = 0;
    for (size_t m = 0; m < materials.size(); ++m) {
        const GltfMaterial& mat = materials[m];
        std::string pbr = "\"baseColorFactor\":[" + std::to_string(mat.colour[0]) + "," +
                          std::to_string(mat.colour[1]) + "," + std::to_string(mat.colour[2]) +
                          "," + std::to_string(mat.colour[3]) + "],\"metallicFactor\":0";
        if (!mat.png.empty()) {
            images += std::string(texture ? "," : "") + "{\"uri\":\"data:image/png;base64," +
                      Base64(mat.png) + "\"}";
            textures +=
                std::string(texture ? "," : "") + "{\"source\":" + std::to_string(texture) + "}";
            pbr += ",\"baseColorTexture\":{\"index\":" + std::to_string(texture) + "}";
            ++texture;
        }
        materialText += std::string(m ? "," : "") + "{\"name\":\"" + mat.name +
                        "\",\"pbrMetallicRoughness\":{" + pbr + "}}";
    }
    std::string text = "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
                       "\"nodes\":[{\"mesh\":0}],\"meshes\":[{\"name\":\"shape\",\"primitives\":[" +
                       meshPrimitives + "]}],\"materials\":[" + materialText + "],";
    if (texture)
        text += "\"images\":[" + images + "],\"textures\":[" + textures + "],";
    text += "\"accessors\":[" + accessors + "],\"bufferViews\":[" + views +
            "],\"buffers\":[{\"byteLength\":" + std::to_string(buffer.size()) +
            ",\"uri\":\"data:application/octet-stream;base64," + Base64(buffer) + "\"}]}";
    return text;
}

// A quad in the plane z = 0 from (x0, y0) to (x1, y1), facing +z (counter-clockwise seen from
// there, as glTF winds its fronts), its texture's top-left corner at its top-left.
inline void AddQuad(GltfPrimitive& prim, float x0, float y0, float x1, float y1) {
    const uint16_t base = uint16_t(prim.vertices.size());
    prim.vertices.push_back({x0, y0, 0, 0, 0, 1, 0, 1});
    prim.vertices.push_back({x1, y0, 0, 0, 0, 1, 1, 1});
    prim.vertices.push_back({x1, y1, 0, 0, 0, 1, 1, 0});
    prim.vertices.push_back({x0, y1, 0, 0, 0, 1, 0, 0});
    for (uint16_t i : {0, 1, 2, 0, 2, 3})
        prim.indices.push_back(uint16_t(base + i));
}

// A cube of the given half size about the origin, every face facing out.
inline GltfPrimitive Cube(float h) {
    GltfPrimitive prim;
    const float normals[6][3] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                 {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (const auto& n : normals) {
        // Across the face: a, and b = n x a, so that a x b = n and corners in the order
        // (-a-b, a-b, a+b, -a+b) run counter-clockwise seen from outside.
        const float a[3] = {n[2] != 0 ? 1.0f : 0, n[0] != 0 ? 1.0f : 0, n[1] != 0 ? 1.0f : 0};
        const float b[3] = {n[1] * a[2] - n[2] * a[1], n[2] * a[0] - n[0] * a[2],
                            n[0] * a[1] - n[1] * a[0]};
        const uint16_t base = uint16_t(prim.vertices.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners)
            prim.vertices.push_back({h * (n[0] + c[0] * a[0] + c[1] * b[0]),
                                     h * (n[1] + c[0] * a[1] + c[1] * b[1]),
                                     h * (n[2] + c[0] * a[2] + c[1] * b[2]), n[0], n[1], n[2],
                                     (c[0] + 1) / 2, (1 - c[1]) / 2});
        for (uint16_t i : {0, 1, 2, 0, 2, 3})
            prim.indices.push_back(uint16_t(base + i));
    }
    return prim;
}

} // namespace converttest
