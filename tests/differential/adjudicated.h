// The table of adjudicated disagreements: states where our device and Wine's d3d8 draw
// differently and Direct3D 8's documentation decides for one of them (or allows both).
#pragma once

#include "scene.h"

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

// One case is decided on what was drawn as well as on the state: the comparer explains a
// scene of pre-transformed lines by it where every pixel that differs has, in the other
// drawing, a pixel of its colour next to it. Its resolve is unused.
extern const AdjudicatedCase kLineStepCase;

// The first case that applies to the scene, or null.
const AdjudicatedCase* FindAdjudicatedCase(const Scene& scene);

// The scene with every case that applies to it resolved.
Scene ResolvedScene(const Scene& scene);

} // namespace differential
