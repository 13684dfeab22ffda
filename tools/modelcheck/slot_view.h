// The four places the program shows a model, each with the view it is seen in, and whether a
// model's bounds fit that view: the title model turning before the fixed title camera, the
// level around the free-look camera's starting point, the skybox and the turning cloud box
// around it. The cameras, planes and spins are the program's own.
#pragma once

#include <string>

namespace modelcheck {

struct Bounds {
    float min[3] = {0, 0, 0};
    float max[3] = {0, 0, 0};
    bool empty = true;

    void Add(float x, float y, float z);
    float Size(int axis) const { return max[axis] - min[axis]; }
    float Centre(int axis) const { return (min[axis] + max[axis]) / 2; }
    // Every point scaled by `s` about the origin, then moved by (dx, dy, dz).
    Bounds Placed(float s, float dx = 0, float dy = 0, float dz = 0) const;
};

enum class Slot { Title, Level, Sky, Clouds };
constexpr Slot kSlots[] = {Slot::Title, Slot::Level, Slot::Sky, Slot::Clouds};

struct SlotInfo {
    Slot slot;
    const char* option;    // title, level, sky, clouds
    const char* name;      // as a person calls it
    const char* path;      // the file the program loads into it
    const char* notLoaded; // the program's log line when that load fails
};

const SlotInfo& Info(Slot slot);
// The slot whose file `path` names (its last two components, without regard to case or
// separator), or false.
bool SlotOfPath(const std::string& path, Slot* slot);
bool SlotOfOption(const std::string& option, Slot* slot);

// Whether the bounds, placed as they are, fit the slot's view; `why` says what does not.
bool Fits(Slot slot, const Bounds& bounds, std::string* why = nullptr);

// The range of scales about the origin at which the bounds fit, as they stand: false when
// none does. A range found may be open upwards (hi is then infinite).
bool FittingScales(Slot slot, const Bounds& bounds, float* lo, float* hi);

// A scale about the origin that fits, as near 1 as the range allows with a margin.
bool SuggestedScale(Slot slot, const Bounds& bounds, float* scale);

// How the model is moved and scaled to sit in the slot as it is meant to: centred on the
// slot's point (the title camera's target, the level's floor on y = 0, the boxes about the
// origin) and sized for it. Each point p becomes scale * p + (dx, dy, dz).
struct Placement {
    float scale = 1, dx = 0, dy = 0, dz = 0;
};
bool FitPlacement(Slot slot, const Bounds& bounds, Placement* placement);

// The share of the title view's width and height the turning model covers at most (0 to 1).
void TitleCoverage(const Bounds& bounds, float* width, float* height);

} // namespace modelcheck
