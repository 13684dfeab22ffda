// Lettering through FreeType, with the face found by fontconfig: glyph outlines for the
// title model and anti-aliased coverage for the overlay images.
#pragma once

#include "image.h"
#include "polygon.h"

#include <string>
#include <vector>

namespace assetgen {

// The file of the best installed match for a fontconfig pattern such as "DejaVu Sans:bold".
std::string FindFontFile(const std::string& pattern);

// One filled shape: an outer rim (counter-clockwise) and the holes inside it (clockwise).
struct Shape {
    Contour outer;
    std::vector<Contour> holes;
};

// The outlines of a line of text with its baseline at y = 0, in units where the em is
// `emSize`; curves are flattened. `width` receives the advance of the whole line.
std::vector<Shape> TextShapes(const std::string& fontFile, const std::string& text, double emSize,
                              double& width);

// A run of text in one colour.
struct TextRun {
    std::string text;
    Color color;
};

// Coverage in [0, 1] and the colour of the run that covers each pixel most.
struct TextLayer {
    TextLayer(int w, int h) : width(w), height(h), coverage(size_t(w * h)), color(size_t(w * h)) {}
    int width, height;
    std::vector<double> coverage;
    std::vector<Color> color;
};

// Draws runs one after the other from the pen position (x, baseline) at `pixelSize`.
// Returns false when the font cannot be opened.
bool DrawText(TextLayer& layer, const std::string& fontFile, const std::vector<TextRun>& runs,
              int pixelSize, int x, int baseline);
// The advance width in pixels of the runs at `pixelSize`.
int MeasureText(const std::string& fontFile, const std::vector<TextRun>& runs, int pixelSize);

} // namespace assetgen
