/*
 * Turns a MilkShape 3D ASCII text into an Irrlicht mesh with one mesh buffer for each mesh in the
 * file. The whole file is held in memory, and a cursor walks through it once, so the reads must
 * follow the order of the file exactly. Separate position and normal indices are merged into
 * single vertices on the way. Materials come after the meshes in the text, so each mesh's material
 * number is kept aside and resolved at the end. A failed read sets a lasting flag that the loops
 * test, instead of throwing.
 */
#include "model_mesh.h"

#include <CDynamicMeshBuffer.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <vector>

namespace peer {

namespace {

using namespace irr;

// A cursor over the whole file: numbers and quoted names separated by white space.
class Reader {
  public:
    // text_ is declared before at_, so it is in place when at_ is pointed into it. A copied Reader
    // would still point into the first one's text, so pass it by reference.
    explicit Reader(std::string text) : text_(std::move(text)), at_(text_.c_str()) {}

    // Compares a prefix only and leaves ok_ alone, so a caller can test for optional text. On a
    // mismatch just the white space before it is consumed.
    bool Skip(const char* word) {
        Blank();
        const size_t n = std::strlen(word);
        if (std::strncmp(at_, word, n) != 0)
            return false;
        at_ += n;
        return true;
    }
    // strtol skips leading white space itself. Where no number stands it returns 0, the cursor
    // stays put and ok_ turns false for good; the end of the text acts the same way.
    long Int() {
        char* end = nullptr;
        long value = std::strtol(at_, &end, 10);
        ok_ = ok_ && end != at_;
        at_ = end;
        return value;
    }
    // strtof follows the C locale, so the file's decimal points need a locale that uses a point.
    float Float() {
        char* end = nullptr;
        float value = std::strtof(at_, &end);
        ok_ = ok_ && end != at_;
        at_ = end;
        return value;
    }
    // Takes everything up to the next quote, blanks included, and knows no escapes. An empty pair
    // of quotes is a valid empty name; only a missing quote clears ok_.
    std::string Quoted() {
        Blank();
        if (*at_ != '"') {
            ok_ = false;
            return {};
        }
        const char* close = std::strchr(at_ + 1, '"');
        if (!close) {
            ok_ = false;
            return {};
        }
        std::string name(at_ + 1, close);
        at_ = close + 1;
        return name;
    }
    bool ok() const { return ok_; }

  private:
    void Blank() {
        while (*at_ == ' ' || *at_ == '\t' || *at_ == '\r' || *at_ == '\n')
            ++at_;
    }
    std::string text_;
    const char* at_;
    bool ok_ = true;
};

struct Material {
    video::SMaterial material;
    std::string name;
};

// Separate declarators are evaluated from left to right. As arguments of one call the four reads
// could happen in any order and mix up the channels.
video::SColor Color(Reader& in) {
    float r = in.Float(), g = in.Float(), b = in.Float(), a = in.Float();
    return video::SColorf(r, g, b, a).toSColor();
}

// Keeps the slash, so that a file name can be appended: "a/b.txt" gives "a/", and "b.txt" gives an
// empty string.
std::string Directory(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

// Returns null when the file cannot be opened, its opening words do not match or a face index is
// out of range. Otherwise the caller receives the mesh with one reference and has to drop it.
scene::SMesh* LoadModelMesh(video::IVideoDriver* driver, const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return nullptr;
    Reader in(std::string(std::istreambuf_iterator<char>(file), {}));
    if (!in.Skip("// MilkShape 3D ASCII") || !in.Skip("Frames:"))
        return nullptr;
    in.Int();
    in.Skip("Frame:");
    in.Int();
    in.Skip("Meshes:");
    const long meshCount = in.Int();

    std::vector<scene::CDynamicMeshBuffer*> buffers;
    std::vector<long> materialOf;
    for (long m = 0; m < meshCount && in.ok(); ++m) {
        in.Quoted();
        in.Int();
        // Stored for every mesh, so that materialOf[i] belongs to buffers[i].
        materialOf.push_back(in.Int());
        std::vector<float> positions;
        const long vertexCount = in.Int();
        for (long v = 0; v < vertexCount && in.ok(); ++v) {
            in.Int();
            // Five floats for each vertex: x, y, z, u, v. That is why vertex p starts at 5 * p
            // further down.
            for (int k = 0; k < 5; ++k)
                positions.push_back(in.Float());
            in.Int();
        }
        std::vector<float> normals;
        const long normalCount = in.Int();
        for (long v = 0; v < normalCount * 3 && in.ok(); ++v)
            normals.push_back(in.Float());
        const long faceCount = in.Int();
        std::vector<long> faces;
        for (long f = 0; f < faceCount && in.ok(); ++f) {
            in.Int();
            // Six numbers for each triangle: first three position indices, then three normal
            // indices.
            for (int k = 0; k < 6; ++k)
                faces.push_back(in.Int());
            in.Int();
        }
        // One vertex per distinct pair of position and normal index.
        std::unordered_map<uint64_t, u32> corners;
        std::vector<video::S3DVertex> vertices;
        std::vector<u32> indices;
        for (long f = 0; f < faceCount; ++f)
            for (int k = 0; k < 3; ++k) {
                const long p = faces[6 * f + k], n = faces[6 * f + 3 + k];
                if (p < 0 || p >= vertexCount || n < 0 || n >= normalCount)
                    return nullptr;
                // The position index fills the upper 32 bits and the normal index the lower: p =
                // 2, n = 3 gives 0x200000003, so different pairs cannot collide.
                const uint64_t key = (uint64_t(p) << 32) | uint64_t(n);
                // Offers the next free index. If the pair is new, the vertex appended below lands
                // exactly there; if it is known, emplace changes nothing and returns the earlier
                // index. Corners (0,0), (1,1), (0,0) give indices 0, 1, 0 and two vertices.
                auto found = corners.emplace(key, u32(vertices.size()));
                if (found.second) {
                    const float* q = &positions[5 * p];
                    const float* o = &normals[3 * n];
                    vertices.emplace_back(q[0], q[1], q[2], o[0], o[1], o[2],
                                          video::SColor(255, 255, 255, 255), q[3], q[4]);
                }
                indices.push_back(found.first->second);
            }
        // With 65535 vertices the highest index is 65534, which fits in 16 bits; one more vertex
        // switches to 32-bit indices.
        auto* buffer = new scene::CDynamicMeshBuffer(
            video::EVT_STANDARD, vertices.size() > 65535 ? video::EIT_32BIT : video::EIT_16BIT);
        buffer->getVertexBuffer().reallocate(u32(vertices.size()));
        for (const video::S3DVertex& v : vertices)
            buffer->getVertexBuffer().push_back(v);
        buffer->getIndexBuffer().reallocate(u32(indices.size()));
        for (u32 i : indices)
            buffer->getIndexBuffer().push_back(i);
        // Appending vertices does not update the box, and the mesh's own box is later built from
        // those of its buffers.
        buffer->recalculateBoundingBox();
        buffer->setHardwareMappingHint(scene::EHM_STATIC);
        buffers.push_back(buffer);
    }

    std::vector<Material> materials;
    if (in.ok() && in.Skip("Materials:")) {
        const long materialCount = in.Int();
        for (long m = 0; m < materialCount && in.ok(); ++m) {
            Material entry;
            entry.name = in.Quoted();
            video::SMaterial& material = entry.material;
            material.AmbientColor = Color(in);
            material.DiffuseColor = Color(in);
            material.SpecularColor = Color(in);
            material.EmissiveColor = Color(in);
            material.Shininess = in.Float();
            in.Float(); // transparency
            // Lighting takes its colours from the material; otherwise the white vertex colour
            // could replace the diffuse one.
            material.ColorMaterial = video::ECM_NONE;
            material.TextureLayer[0].BilinearFilter = false;
            material.TextureLayer[0].TrilinearFilter = true;
            const std::string colorMap = in.Quoted();
            in.Quoted(); // alpha map, loaded by the program but never drawn
            if (!colorMap.empty())
                material.setTexture(0, driver->getTexture((Directory(path) + colorMap).c_str()));
            // A star as the second character selects additive blending, source and target both
            // with factor one. It is tested first, so "@*x" is additive and not a sphere map.
            if (entry.name.size() > 1 && entry.name[1] == '*') {
                material.MaterialType = video::EMT_ONETEXTURE_BLEND;
                material.MaterialTypeParam =
                    video::pack_textureBlendFunc(video::EBF_ONE, video::EBF_ONE);
            } else if (!entry.name.empty() && entry.name[0] == '@') {
                material.MaterialType = video::EMT_SPHERE_MAP;
            }
            materials.push_back(entry);
        }
    }

    auto* mesh = new scene::SMesh;
    for (size_t i = 0; i < buffers.size(); ++i) {
        // A mesh with an index such as -1, or one beyond the list, keeps Irrlicht's default
        // material.
        if (materialOf[i] >= 0 && size_t(materialOf[i]) < materials.size())
            buffers[i]->getMaterial() = materials[size_t(materialOf[i])].material;
        mesh->addMeshBuffer(buffers[i]);
        // addMeshBuffer took its own reference, so this gives up the one from new and leaves the
        // mesh as the owner.
        buffers[i]->drop();
    }
    mesh->recalculateBoundingBox();
    mesh->setHardwareMappingHint(scene::EHM_STATIC);
    return mesh;
}

} // namespace peer
