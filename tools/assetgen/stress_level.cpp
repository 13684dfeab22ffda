// A level of about a million triangles for the benchmarks: rolling paved ground, cut into
// meshes of at most 65536 triangles so no single vertex buffer is unreasonably large.
#include "assets.h"
#include "file_util.h"
#include "image_io.h"
#include "model_file.h"
#include "shapes.h"
#include "textures.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

double Height(double x, double z) {
    return 0.6 * std::sin(0.3 * x) * std::cos(0.23 * z) + 0.3 * std::sin(0.71 * x + 0.4 * z);
}

// The normal is (-dh/dx, 1, -dh/dz), with slopes from central differences. Those slopes stay below
// 0.4, so y dominates and PlanarCorner maps all the ground by x and z without switching
// projection.
Corner Ground(double x, double z) {
    const double e = 1e-3;
    Vec3 n = normalize(Vec3{-(Height(x + e, z) - Height(x - e, z)) / (2 * e), 1,
                            -(Height(x, z + e) - Height(x, z - e)) / (2 * e)});
    Corner c = PlanarCorner({x, Height(x, z), z}, n, 4.0);
    return c;
}

} // namespace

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
    // Two triangles per cell, rounded up: 1000000 gives a side of 708 and 1002528 triangles.
    const long side = std::max(1L, long(std::ceil(std::sqrt(double(triangles) / 2))));
    // At side 708 a row has 1416 triangles, so 46 rows fit. The minimum of 1 keeps the outer loop
    // advancing when a single row exceeds the limit.
    const long rowsPerMesh = std::max(1L, 65536 / (2 * side));
    // Centres the grid on the origin. Cell and origin are exact binary fractions, so neighbouring
    // cells compute identical shared corners and leave no cracks.
    const double cell = 0.5, origin = -0.5 * cell * double(side);
    for (long row0 = 0; row0 < side; row0 += rowsPerMesh) {
        Mesh& mesh =
            model.mesh(model.AddMesh("ground " + std::to_string(row0 / rowsPerMesh), material));
        for (long j = row0; j < std::min(side, row0 + rowsPerMesh); ++j) {
            for (long i = 0; i < side; ++i) {
                double x0 = origin + cell * double(i), z0 = origin + cell * double(j);
                mesh.Quad(Ground(x0, z0), Ground(x0 + cell, z0), Ground(x0 + cell, z0 + cell),
                          Ground(x0, z0 + cell));
            }
        }
    }
    // The directory must exist before either file is written; a failure skips the remaining steps.
    return MakeDirectories(dir) && model.Write(JoinPath(dir, "stress.txt")) &&
           WriteImage(PavingTexture(256), JoinPath(dir, "stone.png"));
}

} // namespace assetgen
