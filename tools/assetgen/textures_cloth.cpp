// The banners' cloth: crimson with soft vertical folds, gold borders and a gold sun.
#include "noise.h"
#include "textures.h"

#include <cmath>

namespace assetgen {

Image BannerTexture(int width, int height) {
    Image img(width, height);
    const uint32_t seed = 151;
    const Color gold = Rgb8(232, 184, 72), crimson = Rgb8(132, 18, 26);
    const double aspect = double(height) / width;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double u = (x + 0.5) / width, v = (y + 0.5) / height;
            double folds =
                0.8 + 0.2 * std::sin(2 * kPi * (u * 3 + 0.15 * Noise2(u * 4, v * 4, 4, seed)));
            double weave = 0.94 + 0.06 * Noise2(u * 64, v * 64 * aspect, 64, seed + 1);
            Color c = crimson * (folds * weave);
            double border = std::min(u, 1 - u);
            if (border < 0.07 && border > 0.035) {
                c = gold * (0.8 + 0.2 * folds);
            }
            if (v < 0.05 && v > 0.025) {
                c = gold * (0.8 + 0.2 * folds);
            }
            // The sun: a disc, a ring and eight rays, in cloth units with square proportions.
            double dx = (u - 0.5), dy = (v - 0.36) * aspect;
            double r = std::hypot(dx, dy);
            double a = std::atan2(dy, dx);
            double ray = std::pow(std::fabs(std::cos(4 * a)), 8);
            bool sun = r < 0.12 || (r > 0.16 && r < 0.19) || (r > 0.2 && r < 0.2 + 0.16 * ray);
            if (sun) {
                c = gold * (0.85 + 0.15 * folds);
            }
            img.at(x, y) = c;
        }
    }
    return img;
}

} // namespace assetgen
