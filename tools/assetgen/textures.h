// Procedural textures. Surface textures tile seamlessly (they are built on periodic noise);
// sky and cloud faces are built from directions, so neighbouring cube faces meet without seams.
#pragma once

#include "image.h"

namespace assetgen {

// Surfaces of the courtyard.
Image PavingTexture(int size);
Image BrickTexture(int size);
Image AshlarTexture(int size);
Image MarbleTexture(int size);
Image WoodTexture(int size);

// Reflections for sphere-mapped materials: sampled at u, v = the camera-space normal's x, y,
// wrapped, so they repeat in both directions with the horizon at v = 0.
enum class Metal { Chrome, Bronze, Gold };
Image EnvironmentTexture(int size, Metal metal);

// Additive layers: black adds nothing.
Image InlayTexture(int size);
Image EmberTexture(int size);
// The great brazier's tongues of flame on black, foot at the bottom, and its firelight: a
// warm pool brightest at the image's centre, black at the rim of the inscribed circle.
Image FireTexture(int size);
Image FirelightTexture(int size);

// Cube faces in the order +x, -x, +y, -y, +z, -z.
Image SkyFace(int size, int face);
Image CloudFace(int size, int face);

Image FoliageTexture(int size);
// Rough meadow grass and earth for the land around the walls.
Image GroundTexture(int size);
Image BannerTexture(int width, int height);

// Billboard images on black.
Image GlowImage(int size);
Image FlameImage(int size);
// What the glow billboard leaves behind the flame billboard over a dusky scene, at a point
// of the flame image (x, y in -1 .. 1, y down).
Color GlowBehindFlame(double x, double y);

} // namespace assetgen
