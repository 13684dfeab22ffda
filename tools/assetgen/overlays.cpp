// The title screen's two overlay images and the two billboard images. Black is keyed out
// by the sprite drawer, so lettering sits on pure black with a hard-edged dark outline:
// anti-aliased edges blend toward the outline colour, never toward black.
#include "assets.h"
#include "file_util.h"
#include "image_io.h"
#include "lettering.h"
#include "textures.h"

#include <cmath>

namespace assetgen {

namespace {

// Drawn one texel per pixel at the top-left of the back buffer, the entry line at row 0 and
// the escape line at row 128. The lettering fits the narrowest back buffer, 640 pixels,
// with the same margin on both sides; the rest of each image is black, which is keyed out.
const int kOverlayWidth = 1024;
const int kOverlayHeight = 128;
const int kNarrowestScreen = 640;
const int kMargin = 28;
const int kOutlineRadius = 3;
const int kMaxTextWidth = kNarrowestScreen - 2 * kMargin - 2 * kOutlineRadius;
// Baselines within each image: the two lines stand close together near the top of the
// screen, the escape line high in its image, leaving the screen below them to the title
// model.
const int kEntryBaseline = 76;
const int kEscapeBaseline = 44;
const Color kOutline = Rgb8(22, 26, 58);

Image Lettering(const std::string& fontFile, const std::vector<TextRun>& runs, int pixelSize,
                int baseline) {
    TextLayer layer(kOverlayWidth, kOverlayHeight);
    DrawText(layer, fontFile, runs, pixelSize, kMargin, baseline);
    Image img(kOverlayWidth, kOverlayHeight);
    const int radius = kOutlineRadius;
    for (int y = 0; y < kOverlayHeight; ++y) {
        for (int x = 0; x < kOverlayWidth; ++x) {
            size_t i = size_t(y * kOverlayWidth + x);
            bool outline = false;
            for (int dy = -radius; dy <= radius && !outline; ++dy) {
                for (int dx = -radius; dx <= radius && !outline; ++dx) {
                    int sx = x + dx, sy = y + dy;
                    if (dx * dx + dy * dy > radius * radius + 1 || sx < 0 || sy < 0 ||
                        sx >= kOverlayWidth || sy >= kOverlayHeight) {
                        continue;
                    }
                    outline = layer.coverage[size_t(sy * kOverlayWidth + sx)] > 0.5;
                }
            }
            double c = layer.coverage[i];
            if (!outline && c <= 0) {
                continue; // stays pure black: transparent
            }
            // A gentle vertical sheen on the letters.
            double sheen = 1.0 - 0.1 * (double(y) / kOverlayHeight);
            img.at(x, y) = mix(kOutline, layer.color[i] * sheen, c);
        }
    }
    return img;
}

int FitSize(const std::string& fontFile, const std::vector<TextRun>& runs) {
    int size = 56;
    while (size > 16 && MeasureText(fontFile, runs, size) > kMaxTextWidth) {
        --size;
    }
    return size;
}

} // namespace

bool WriteOverlays(const std::string& texturesDir, const std::string& fontFile) {
    const Color white = Rgb8(250, 250, 255), amber = Rgb8(255, 184, 48), red = Rgb8(255, 96, 72);
    std::vector<TextRun> entry{{"Press ", white}, {"ENTER", amber}, {" to view the entry", white}};
    std::vector<TextRun> escape{{"Press ", white}, {"ESC", red}, {" to exit", white}};
    // One size for both lines, so they read as a pair.
    int size = FitSize(fontFile, entry);
    return MakeDirectories(texturesDir) &&
           WriteImage(Lettering(fontFile, entry, size, kEntryBaseline),
                      JoinPath(texturesDir, "view the entry.bmp")) &&
           WriteImage(Lettering(fontFile, escape, size, kEscapeBaseline),
                      JoinPath(texturesDir, "escape.bmp"));
}

bool WriteBillboards(const std::string& texturesDir) {
    return MakeDirectories(texturesDir) &&
           WriteImage(GlowImage(128), JoinPath(texturesDir, "particle.bmp")) &&
           WriteImage(FlameImage(128), JoinPath(texturesDir, "flame.bmp"));
}

} // namespace assetgen
