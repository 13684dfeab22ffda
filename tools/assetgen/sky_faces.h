// The direction of a cube face's texel, shared by the sky images and the box models, so a
// texel lands exactly where its direction points.
#pragma once

#include "vecmath.h"

namespace assetgen {

// Face order +x, -x, +y, -y, +z, -z; s runs across the image to the right and t down, both
// in -1 .. 1. The result is not normalised.
Vec3 FaceDirection(int face, double s, double t);

} // namespace assetgen
