// The skybox and the cloud box: cubes seen from inside, one textured quad per face.
#include "assets.h"
#include "file_util.h"
#include "image_io.h"
#include "model_file.h"
#include "sky_faces.h"
#include "textures.h"

namespace assetgen {

namespace {

const char* const kFaceNames[6] = {"px", "nx", "py", "ny", "pz", "nz"};

// Texture coordinates stop half a texel short of the edges, so the wrapping filter never
// pulls in the opposite edge of the image at the cube's seams.
void InsideFace(Mesh& mesh, int face, double half, int textureSize) {
    const double inset = 1.0 - 1.0 / textureSize;
    Vec3 inward = -FaceDirection(face, 0, 0);
    auto corner = [&](double s, double t) {
        Corner c;
        c.p = FaceDirection(face, s, t) * half;
        c.n = inward;
        c.u = (s * inset + 1) * 0.5;
        c.v = (t * inset + 1) * 0.5;
        return c;
    };
    mesh.Quad(corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1));
}

bool WriteCube(const std::string& dir, const std::string& modelName, double half,
               const std::string& materialPrefix, const std::string& texturePrefix,
               const std::string& extension, int size, Image (*faceImage)(int, int),
               Rgba emissive) {
    ModelFile model;
    bool ok = MakeDirectories(dir);
    for (int face = 0; face < 6 && ok; ++face) {
        MaterialDef m;
        m.name = materialPrefix + kFaceNames[face];
        m.ambient = {1, 1, 1, 1};
        m.diffuse = {1, 1, 1, 1};
        m.emissive = emissive;
        m.colorMap = texturePrefix + kFaceNames[face] + extension;
        int material = model.AddMaterial(m);
        InsideFace(model.mesh(model.AddMesh(m.name, material)), face, half, size);
        ok = WriteImage(faceImage(size, face), JoinPath(dir, m.colorMap));
    }
    return ok && model.Write(JoinPath(dir, modelName));
}

} // namespace

// Half-size 300: from anywhere in the courtyard the farthest corner is about 530 away,
// well inside the far plane at 1000.
bool WriteSkybox(const std::string& dir) {
    return WriteCube(dir, "skybox.txt", 300, "sky ", "sky_", ".jpg", 512, SkyFace, {0, 0, 0, 1});
}

// Half-size 180: turning about x, its corners reach 180 * sqrt(2) = 255 from the axis, and
// its x faces stay at 180, all inside the skybox.
bool WriteCloudBox(const std::string& dir) {
    return WriteCube(dir, "cloud box.txt", 180, "c*louds ", "clouds_", ".png", 512, CloudFace,
                     {1, 1, 1, 1});
}

} // namespace assetgen
