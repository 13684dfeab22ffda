// How the comparer holds two drawings against each other, and to which adjudicated case it
// credits a scene that disagrees: to a case only where resolving that case alone makes the two
// sides agree, to several cases together only where no single one does.
#pragma once

#include "adjudicated.h"
#include "scene.h"
#include "scene_draw.h"

#include <map>
#include <string>
#include <vector>

namespace differential {

// Two drawings agree when every call returned the same and at most kMaxShare per cent of the
// pixels differ by more than kTolerance in a channel.
constexpr int kTolerance = 8;
constexpr double kMaxShare = 0.5;

struct Comparison {
    bool callsAgree = true;
    int differing = 0;
    int worst = 0;
    size_t worstAt = 0;
    double share() const { return 100.0 * differing / (kWidth * kHeight); }
    bool agrees() const { return callsAgree && share() <= kMaxShare; }
};

int ChannelDistance(uint32_t a, uint32_t b);
Comparison Compare(const SceneResult& a, const SceneResult& b);

// Every drawing read, by seed: ours and Wine's.
struct Drawings {
    std::map<uint64_t, SceneResult> ours, theirs;
    bool Has(uint64_t seed) const { return ours.count(seed) && theirs.count(seed); }
};

// The seed of a scene's form: resolved by every case that applies (kResolveAll), by one case,
// or by none (kResolveNone), its alpha reference moved by `alphaShift` (-1, 0, +1).
constexpr int kResolveAll = -1;
constexpr int kResolveNone = -2;
uint64_t FormSeed(uint64_t seed, int resolution, int alphaShift);

// The forms a scene that disagrees needs drawn on both sides to be credited.
std::vector<uint64_t> FormsToCredit(const Scene& scene);

struct Credit {
    bool explained = false;
    std::string name;    // the case, or the cases together joined by " + "
    std::string verdict; // the case's verdict, or "together"
};

// The credit of a scene that disagrees, from the forms drawn (those not drawn explain nothing).
Credit CreditScene(const Scene& scene, const Drawings& drawings);

} // namespace differential
