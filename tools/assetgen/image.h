// A floating-point RGB image, the working form of every generated texture.
#pragma once

#include "vecmath.h"

#include <cstdint>
#include <vector>

namespace assetgen {

struct Color {
    double r = 0, g = 0, b = 0;
};

inline Color operator+(Color a, Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Color operator*(Color a, double s) {
    return {a.r * s, a.g * s, a.b * s};
}
inline Color operator*(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}
inline Color mix(Color a, Color b, double t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t)};
}
// A colour from 0-255 components, for readable palettes.
inline Color Rgb8(int r, int g, int b) {
    return {r / 255.0, g / 255.0, b / 255.0};
}

class Image {
  public:
    Image(int width, int height)
        : width_(width), height_(height), pixels_(size_t(width * height)) {}

    int width() const { return width_; }
    int height() const { return height_; }
    Color& at(int x, int y) { return pixels_[size_t(y * width_ + x)]; }
    const Color& at(int x, int y) const { return pixels_[size_t(y * width_ + x)]; }

    // Rows top to bottom, 3 bytes per pixel (R, G, B), rounded and clamped.
    std::vector<uint8_t> ToRgb8() const;

  private:
    int width_, height_;
    std::vector<Color> pixels_;
};

} // namespace assetgen
