// The dusk sky and the cloud layer, as cube faces computed from directions.
#include "noise.h"
#include "sky_faces.h"
#include "textures.h"

#include <cmath>

namespace assetgen {

Vec3 FaceDirection(int face, double s, double t) {
    switch (face) {
    case 0:
        return {1, -t, -s};
    case 1:
        return {-1, -t, s};
    case 2:
        return {s, 1, t};
    case 3:
        return {s, -1, -t};
    case 4:
        return {s, -t, 1};
    default:
        return {-s, -t, -1};
    }
}

namespace {

const Vec3 kSunset = normalize(Vec3{0.35, 0, 1});
const Vec3 kMoon = normalize(Vec3{-1, 1, 1}); // where the blue light comes from

Color SkyColor(Vec3 d) {
    d = normalize(d);
    double e = std::asin(std::max(-1.0, std::min(1.0, d.y)));
    double toward = std::max(0.0, dot(normalize(Vec3{d.x, 0, d.z}), kSunset));
    Color zenith = Rgb8(10, 14, 46), high = Rgb8(40, 44, 104), low = Rgb8(120, 84, 120);
    Color c = mix(low, high, smoothstep(0.0, 0.45, e));
    c = mix(c, zenith, smoothstep(0.4, 1.4, e));
    // The afterglow: orange low down where the sun went, fading up and away from it.
    double glow = std::pow(toward, 6) * (1 - smoothstep(0.0, 0.5, e));
    c = mix(c, Rgb8(255, 140, 60), glow * 0.85);
    c = mix(c, Rgb8(255, 210, 140), std::pow(toward, 24) * (1 - smoothstep(0.0, 0.12, e)));
    if (e < 0) {
        c = mix(c, Rgb8(26, 20, 34), smoothstep(0.0, -0.2, e));
    }
    double moon = dot(d, kMoon);
    double disc = smoothstep(0.99935, 0.99955, moon);
    double halo = std::pow(std::max(0.0, moon), 200) * 0.35;
    c = c + Rgb8(120, 140, 200) * halo;
    if (disc > 0) {
        double mottle = Fbm3(d.x * 300, d.y * 300, d.z * 300, 3, 5);
        c = mix(c, Rgb8(225, 232, 255) * (0.85 + 0.2 * mottle), disc);
    }
    return c;
}

// The cloud box turns about the x axis, so a cloud keeps the x component of its direction
// while it drifts: the clouds keep to a band across the sky through the zenith, and the
// stars keep out of it, so no star ever shines through a cloud.
const double kCloudBand = 0.42;    // clouds where |x| is below this, fading out by 0.5
const double kStarlessBand = 0.56; // no stars where |x| is below this

double Stars(Vec3 d, int x, int y, int face, int size) {
    // None on or next to a face's rim texels, which the neighbouring face repeats (and where
    // the image's compression would smear a star across the seam).
    const int rim = 4;
    if (x < rim || y < rim || x >= size - rim || y >= size - rim) {
        return 0;
    }
    double h = HashUnit(x, y, face, 101);
    if (h < 0.9965) {
        return 0;
    }
    d = normalize(d);
    double clear = smoothstep(kStarlessBand, kStarlessBand + 0.06, std::fabs(d.x));
    return clear * smoothstep(0.25, 0.6, d.y) * (0.3 + 0.7 * HashUnit(x, y, face, 102));
}

// The texel's position on its face: the first and last texels lie on the face's edges, where
// the box models' texture coordinates put them, so neighbouring faces share their rims.
double FaceCoordinate(int i, int size) {
    return 2.0 * i / (size - 1) - 1;
}

double CloudDensity(Vec3 d) {
    // Noise over the sphere of directions, not the cube's faces: no creases at the edges.
    d = normalize(d);
    double n = Fbm3(d.x * 3.2 + 5, d.y * 3.2, d.z * 3.2, 6, 211);
    double band = 1 - smoothstep(kCloudBand - 0.1, kCloudBand + 0.08, std::fabs(d.x));
    return smoothstep(0.46, 0.7, n) * band;
}

} // namespace

Image SkyFace(int size, int face) {
    Image img(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Vec3 d = FaceDirection(face, FaceCoordinate(x, size), FaceCoordinate(y, size));
            Color c = SkyColor(d);
            double star = Stars(d, x, y, face, size);
            img.at(x, y) = c + Color{star, star, star * 1.1};
        }
    }
    return img;
}

Image CloudFace(int size, int face) {
    Image img(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Vec3 d =
                normalize(FaceDirection(face, FaceCoordinate(x, size), FaceCoordinate(y, size)));
            double density = CloudDensity(d);
            double lit = Fbm3(d.x * 7, d.y * 7, d.z * 7, 3, 223);
            Color c = mix(Rgb8(70, 56, 78), Rgb8(150, 112, 110), lit);
            img.at(x, y) = c * density;
        }
    }
    return img;
}

} // namespace assetgen
