// A level of about a million triangles for the benchmarks: a field of stone pillars.
#include "assets.h"
#include "file_util.h"
#include "image_io.h"
#include "model_file.h"
#include "shapes.h"
#include "textures.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

bool WriteStressLevel(const std::string& dir, long triangles) {
    ModelFile model;
    MaterialDef stone;
    stone.name = "stone";
    stone.ambient = {0.4, 0.4, 0.4, 1};
    stone.diffuse = {0.8, 0.8, 0.8, 1};
    stone.specular = {0.1, 0.1, 0.1, 1};
    stone.shininess = 16;
    stone.colorMap = "stone.png";
    int material = model.AddMaterial(stone);
    // Ten triangles a pillar (no bottom), split into meshes of at most 65536 triangles.
    long pillars = std::max(1L, triangles / 10);
    long side = long(std::ceil(std::sqrt(double(pillars))));
    long made = 0;
    size_t mesh = model.AddMesh("pillars 0", material);
    for (long i = 0; i < side && made < pillars; ++i) {
        for (long j = 0; j < side && made < pillars; ++j, ++made) {
            if (model.mesh(mesh).faces().size() >= 65536) {
                mesh = model.AddMesh("pillars " + std::to_string(model.meshes().size()), material);
            }
            double x = (i - side / 2) * 1.0, z = (j - side / 2) * 1.0;
            double h = 0.5 + 0.5 * std::fabs(std::sin(i * 0.37) * std::cos(j * 0.23));
            Box(model.mesh(mesh), {x - 0.3, 0, z - 0.3}, {x + 0.3, h, z + 0.3}, 3.0);
        }
    }
    return MakeDirectories(dir) && model.Write(JoinPath(dir, "stress.txt")) &&
           WriteImage(AshlarTexture(256), JoinPath(dir, "stone.png"));
}

} // namespace assetgen
