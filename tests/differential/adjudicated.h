// The table of adjudicated disagreements: states where our device and Wine's d3d8 draw
// differently and Direct3D 8's documentation decides for one of them (or allows both).
#pragma once

#include "scene.h"

#include <vector>

namespace differential {

struct AdjudicatedCase {
    const char* name;
    bool (*applies)(const Scene& scene);
    const char* ours;    // what our device draws
    const char* wine;    // what Wine's d3d8 draws
    const char* rule;    // the documented rule that decides
    const char* verdict; // which is right
    // Replaces the state by what the documented rule makes it equal to, or takes it out where
    // the rule allows either drawing: both must then agree.
    void (*resolve)(Scene& scene);
};

extern const AdjudicatedCase kAdjudicatedCases[];
extern const int kAdjudicatedCaseCount;

// Two cases are decided on what was drawn as well as on the state; their resolve is unused.
// Lines: the comparer explains a scene that draws lines (pre-transformed line primitives, or
// triangles in wireframe) by it where every pixel that differs has, in the other drawing, a
// pixel of its colour next to it.
extern const AdjudicatedCase kLineStepCase;
// The alpha test: where every pixel that differs draws as the other side draws it with the
// alpha reference one step lower or higher, the reference lies within 1/255 of the alpha there.
extern const AdjudicatedCase kAlphaReferenceCase;

// Rules the documentation states two ways, where our device now draws as Wine's d3d8 does: no
// disagreement remains, the table keeps the passages and the decision.
extern const AdjudicatedCase kSettledCases[];
extern const int kSettledCaseCount;

// The first case that applies to the scene, or null.
const AdjudicatedCase* FindAdjudicatedCase(const Scene& scene);

// The indices of the cases that apply to the scene.
std::vector<int> ApplicableCases(const Scene& scene);

// The scene with every case that applies to it resolved.
Scene ResolvedScene(const Scene& scene);

// The scene with case `index` alone resolved.
Scene ResolvedByCase(const Scene& scene, int index);

// The scene with its alpha reference one step lower (shift -1) or higher (+1).
Scene ShiftedAlphaReference(const Scene& scene, int shift);

} // namespace differential
