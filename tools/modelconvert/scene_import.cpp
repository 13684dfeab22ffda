#include "scene_import.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <platform_file.h>
#include <platform_path.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "folder_guard.h"

namespace modelconvert {

namespace {

// Texture files referred to by a model are read up to this size.
constexpr size_t kMaxTextureFileBytes = size_t(256) << 20;

std::string Lower(std::string text) {
    for (char& c : text)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string Directory(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// "%20" and its kind decoded, as a URI in a glTF file writes a file name.
std::string PercentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit((unsigned char)text[i + 1]) &&
            std::isxdigit((unsigned char)text[i + 2])) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool Exists(const std::string& path) {
    struct stat status;
    return stat(platform::ResolvePath(path.c_str()).c_str(), &status) == 0;
}

// The last component of a name written on Windows ("C:\\Users\\me\\crate.png"), or "" when
// the name has no folder or drive in it.
std::string WindowsBaseName(const std::string& name) {
    if (name.find('\\') == std::string::npos && name.find(':') == std::string::npos)
        return "";
    const size_t cut = name.find_last_of("\\/:");
    return name.substr(cut + 1);
}

// The image a material's texture names: embedded in the scene ("*0" or a name the scene holds)
// or a file in the model's folder. `*outside` is set when the file lies outside it.
bool LoadImage(const aiScene* scene, const std::string& modelPath, const std::string& name,
               FolderGuard& guard, d3dx::Image* image, std::string* why, bool* outside) {
    if (const aiTexture* embedded = scene->GetEmbeddedTexture(name.c_str())) {
        if (embedded->mHeight == 0) {
            const auto* data = reinterpret_cast<const uint8_t*>(embedded->pcData);
            if (d3dx::DecodeImage(data, embedded->mWidth, *image))
                return true;
            *why = "the embedded image (" + std::string(embedded->achFormatHint) +
                   ") is not one the program's image readers decode";
            return false;
        }
        if (!d3dx::AllocateImage(*image, embedded->mWidth, embedded->mHeight)) {
            *why = "the embedded image is too large";
            return false;
        }
        bool alpha = false;
        for (size_t i = 0; i < image->texels.size(); ++i) {
            const aiTexel& t = embedded->pcData[i];
            image->texels[i] = uint32_t(t.a) << 24 | uint32_t(t.r) << 16 | uint32_t(t.g) << 8 | t.b;
            alpha = alpha || t.a != 0xFF;
        }
        image->hasAlpha = alpha;
        return true;
    }
    std::string relative = name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    // A name written on Windows falls back to its last component, in the model's folder.
    const std::string candidates[] = {relative, PercentDecoded(relative), WindowsBaseName(name)};
    for (const std::string& candidate : candidates) {
        if (candidate.empty())
            continue;
        const std::string file = candidate[0] == '/' ? candidate : Directory(modelPath) + candidate;
        if (!Exists(file))
            continue;
        bool refused = false;
        const int fd = guard.Open(platform::ResolvePath(file.c_str()), name, &refused);
        if (refused) {
            *why = "lies outside the model's folder";
            *outside = true;
            return false;
        }
        if (fd < 0)
            continue;
        std::string bytes;
        const platform::FileStatus status = ReadDescriptor(fd, kMaxTextureFileBytes, &bytes);
        close(fd);
        if (status != platform::FileStatus::kOk)
            continue;
        if (d3dx::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), *image))
            return true;
        *why = file + " is not an image the program's readers decode (BMP, PNG, JPEG, TGA)";
        return false;
    }
    *why = "no file " + Directory(modelPath) + relative;
    return false;
}

void Colour(const aiMaterial* m, const char* key, unsigned type, unsigned index, float* out) {
    aiColor4D c;
    if (m->Get(key, type, index, c) == AI_SUCCESS) {
        out[0] = c.r;
        out[1] = c.g;
        out[2] = c.b;
        out[3] = c.a;
    }
}

} // namespace

bool ImportScene(const std::string& path, const ImportOptions& options, OutModel* model,
                 std::vector<std::string>* warnings, std::string* error) {
    const bool milkshape = EndsWith(Lower(path), ".ms3d");
    FolderGuard guard(path, options.allowOutside, options.modelFd);
    Assimp::Importer importer;
    importer.SetIOHandler(guard.IoSystem().release()); // the importer owns it from here
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE,
                                aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    const unsigned flags = aiProcess_Triangulate | aiProcess_SortByPType |
                           aiProcess_PreTransformVertices | aiProcess_GenSmoothNormals |
                           aiProcess_JoinIdenticalVertices | aiProcess_ValidateDataStructure |
                           aiProcess_FlipUVs;
    const aiScene* scene = importer.ReadFile(path, flags);
    if (!scene || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE)) {
        // The library's reason may quote what it read: only the file named here is ever read
        // (what lies outside is refused before a byte of it), so the quote is the user's own.
        *error = std::string("cannot read ") + path + ": " + importer.GetErrorString();
        for (const std::string& name : guard.refused())
            *error = "file " + name + " lies outside the model's folder: refused, and the " +
                     "model needs it; " + *error;
        return false;
    }
    // A right-handed file is mirrored in z, which turns its fronts' winding round as well.
    const bool mirror = !milkshape;
    const bool turn = mirror != options.flipWinding;

    std::map<std::string, int> textures;
    for (unsigned i = 0; i < scene->mNumMaterials; ++i) {
        const aiMaterial* m = scene->mMaterials[i];
        OutMaterial out;
        aiString name;
        out.name = m->Get(AI_MATKEY_NAME, name) == AI_SUCCESS ? name.C_Str() : "";
        if (out.name.empty())
            out.name = "material " + std::to_string(i + 1);
        Colour(m, AI_MATKEY_COLOR_DIFFUSE, out.diffuse);
        Colour(m, AI_MATKEY_BASE_COLOR, out.diffuse);
        std::copy(out.diffuse, out.diffuse + 4, out.ambient);
        Colour(m, AI_MATKEY_COLOR_AMBIENT, out.ambient);
        Colour(m, AI_MATKEY_COLOR_SPECULAR, out.specular);
        Colour(m, AI_MATKEY_COLOR_EMISSIVE, out.emissive);
        out.emissive[3] = 1;
        m->Get(AI_MATKEY_SHININESS, out.shininess);
        m->Get(AI_MATKEY_OPACITY, out.transparency);
        aiString texture;
        if (m->GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS ||
            m->GetTexture(aiTextureType_BASE_COLOR, 0, &texture) == AI_SUCCESS) {
            const std::string key = texture.C_Str();
            auto known = textures.find(key);
            if (known != textures.end()) {
                out.texture = known->second;
            } else {
                OutTexture decoded;
                std::string why;
                bool outside = false;
                if (LoadImage(scene, path, key, guard, &decoded.image, &why, &outside)) {
                    out.texture = int(model->textures.size());
                    textures[key] = out.texture;
                    decoded.fileName = key;
                    model->textures.push_back(std::move(decoded));
                } else if (outside) {
                    warnings->push_back("image " + key + " lies outside the model's folder: " +
                                        "left out (material \"" + out.name + "\")");
                } else {
                    warnings->push_back("material \"" + out.name +
                                        "\" goes without its texture \"" + key + "\": " + why);
                }
            }
        }
        model->materials.push_back(out);
    }

    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
        const aiMesh* m = scene->mMeshes[i];
        OutMesh out;
        out.name = m->mName.length ? m->mName.C_Str() : "mesh " + std::to_string(i + 1);
        out.material = int(m->mMaterialIndex);
        const float z = mirror ? -1.0f : 1.0f;
        for (unsigned v = 0; v < m->mNumVertices; ++v) {
            const aiVector3D& p = m->mVertices[v];
            const aiVector3D uv = m->HasTextureCoords(0) ? m->mTextureCoords[0][v] : aiVector3D();
            out.vertices.push_back({p.x, p.y, z * p.z, uv.x, uv.y});
            const aiVector3D n = m->HasNormals() ? m->mNormals[v] : aiVector3D(0, 1, 0);
            out.normals.push_back({n.x, n.y, z * n.z});
        }
        for (unsigned f = 0; f < m->mNumFaces; ++f) {
            const aiFace& face = m->mFaces[f];
            if (face.mNumIndices != 3)
                continue;
            OutFace outFace;
            for (int k = 0; k < 3; ++k) {
                const int corner = turn ? (3 - k) % 3 : k; // 0 2 1 when turned round
                outFace.vertex[k] = outFace.normal[k] = int(face.mIndices[corner]);
            }
            out.faces.push_back(outFace);
        }
        // The program cannot load a mesh without faces.
        if (out.faces.empty())
            continue;
        model->meshes.push_back(std::move(out));
    }
    if (model->meshes.empty()) {
        *error = path + " holds no triangles";
        return false;
    }
    // The first library the file asks for that is not there (the library then looks for
    // others under other names), unless one was refused: that is said below.
    if (!guard.missingLibraries().empty() && guard.refused().empty())
        warnings->push_back("material library " + guard.missingLibraries().front() +
                            " is missing: its materials are left out");
    // What the library was refused and went on without (a material library, say).
    for (const std::string& name : guard.refused()) {
        bool reported = false;
        for (const std::string& warning : *warnings)
            reported = reported || warning.compare(0, name.size() + 6, "image " + name) == 0;
        if (!reported)
            warnings->push_back("file " + name + " lies outside the model's folder: left out");
    }
    return true;
}

} // namespace modelconvert
