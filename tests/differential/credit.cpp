#include "credit.h"

namespace differential {

int ChannelDistance(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        worst = d < 0 ? (-d > worst ? -d : worst) : (d > worst ? d : worst);
    }
    return worst;
}

Comparison Compare(const SceneResult& a, const SceneResult& b) {
    Comparison c;
    c.callsAgree = a.calls == b.calls && a.results == b.results;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        const int d = ChannelDistance(a.pixels[i], b.pixels[i]);
        if (d > kTolerance)
            ++c.differing;
        if (d > c.worst) {
            c.worst = d;
            c.worstAt = i;
        }
    }
    return c;
}

uint64_t FormSeed(uint64_t seed, int resolution, int alphaShift) {
    // The scene as it is: its second drawing, the one compared.
    if (resolution == kResolveNone && alphaShift == 0)
        return seed | kRepeatBit;
    const uint64_t field = resolution == kResolveAll    ? 0
                           : resolution == kResolveNone ? kUnresolved
                                                        : static_cast<uint64_t>(resolution) + 1;
    const uint64_t shift = alphaShift < 0 ? 1 : alphaShift > 0 ? 2 : 0;
    return seed | kResolvedBit | field << kResolvedCaseShift | shift << kAlphaShiftShift;
}

namespace {

// Whether the pixel at i of `from` has its colour in `in` at i or a neighbour of it.
bool ColorNextTo(const std::vector<uint32_t>& from, const std::vector<uint32_t>& in, size_t i) {
    const int x = static_cast<int>(i % kWidth), y = static_cast<int>(i / kWidth);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx >= 0 && nx < kWidth && ny >= 0 && ny < kHeight &&
                ChannelDistance(from[i], in[ny * kWidth + nx]) <= kTolerance)
                return true;
        }
    return false;
}

// Whether the two differ only where a line steps a pixel apart: each differing pixel of either
// has its colour next to it in the other.
bool DifferOnlyByLineSteps(const Scene& s, const SceneResult& a, const SceneResult& b) {
    if (!kLineStepCase.applies(s) || a.calls != b.calls || a.results != b.results)
        return false;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        if (ChannelDistance(a.pixels[i], b.pixels[i]) > kTolerance &&
            (!ColorNextTo(a.pixels, b.pixels, i) || !ColorNextTo(b.pixels, a.pixels, i)))
            return false;
    return true;
}

bool Near(uint32_t a, uint32_t b) {
    return ChannelDistance(a, b) <= kTolerance;
}

// Whether the form (by its resolution) differs only where the alpha reference lies within one
// step of the alpha: every differing pixel of one side is drawn so by the other side with the
// reference one step lower or higher.
bool DifferOnlyAtAlphaReference(uint64_t seed, const Scene& s, int resolution, const Drawings& d) {
    if (!kAlphaReferenceCase.applies(s))
        return false;
    const uint64_t form = FormSeed(seed, resolution, 0);
    const uint64_t lower = FormSeed(seed, resolution, -1), higher = FormSeed(seed, resolution, 1);
    if (!d.Has(form) || !d.Has(lower) || !d.Has(higher))
        return false;
    const SceneResult& a = d.ours.at(form);
    const SceneResult& b = d.theirs.at(form);
    if (a.calls != b.calls || a.results != b.results)
        return false;
    const std::vector<uint32_t>& oursLower = d.ours.at(lower).pixels;
    const std::vector<uint32_t>& oursHigher = d.ours.at(higher).pixels;
    const std::vector<uint32_t>& wineLower = d.theirs.at(lower).pixels;
    const std::vector<uint32_t>& wineHigher = d.theirs.at(higher).pixels;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        const uint32_t p = a.pixels[i], q = b.pixels[i];
        if (Near(p, q))
            continue;
        if (!Near(p, wineLower[i]) && !Near(p, wineHigher[i]) && !Near(q, oursLower[i]) &&
            !Near(q, oursHigher[i]))
            return false;
    }
    return true;
}

// Whether the form agrees, by the pixels or by a case decided on them; `how` names the latter.
bool FormExplained(uint64_t seed, const Scene& base, int resolution, const Drawings& d,
                   std::string* how) {
    const uint64_t form = FormSeed(seed, resolution, 0);
    if (!d.Has(form))
        return false;
    const SceneResult& a = d.ours.at(form);
    const SceneResult& b = d.theirs.at(form);
    if (Compare(a, b).agrees())
        return true;
    const Scene s = resolution == kResolveAll    ? ResolvedScene(base)
                    : resolution == kResolveNone ? base
                                                 : ResolvedByCase(base, resolution);
    if (DifferOnlyByLineSteps(s, a, b)) {
        *how = kLineStepCase.name;
        return true;
    }
    if (DifferOnlyAtAlphaReference(seed, s, resolution, d)) {
        *how = kAlphaReferenceCase.name;
        return true;
    }
    return false;
}

} // namespace

std::vector<uint64_t> FormsToCredit(const Scene& scene) {
    const uint64_t seed = scene.seed;
    std::vector<uint64_t> forms = {FormSeed(seed, kResolveNone, 0)};
    const std::vector<int> cases = ApplicableCases(scene);
    for (int index : cases)
        forms.push_back(FormSeed(seed, index, 0));
    if (cases.size() > 1)
        forms.push_back(FormSeed(seed, kResolveAll, 0));
    // The alpha reference moved, on the scene as it is and on each of its resolved forms.
    std::vector<int> resolutions = cases;
    resolutions.push_back(kResolveNone);
    if (cases.size() > 1)
        resolutions.push_back(kResolveAll);
    if (kAlphaReferenceCase.applies(scene))
        for (int resolution : resolutions) {
            forms.push_back(FormSeed(seed, resolution, 0));
            forms.push_back(FormSeed(seed, resolution, -1));
            forms.push_back(FormSeed(seed, resolution, 1));
        }
    std::vector<uint64_t> unique;
    for (uint64_t form : forms) {
        bool seen = (form & kResolvedBit) == 0; // drawn with the scenes
        for (uint64_t u : unique)
            seen = seen || u == form;
        if (!seen)
            unique.push_back(form);
    }
    return unique;
}

Credit CreditScene(const Scene& scene, const Drawings& d) {
    const uint64_t seed = scene.seed;
    Credit credit;
    std::string how;
    // A case decided on the drawing itself.
    if (FormExplained(seed, scene, kResolveNone, d, &how)) {
        credit.explained = true;
        credit.name = how;
        credit.verdict =
            how == kLineStepCase.name ? kLineStepCase.verdict : kAlphaReferenceCase.verdict;
        return credit;
    }
    // One case alone.
    const std::vector<int> cases = ApplicableCases(scene);
    for (int index : cases) {
        how.clear();
        if (FormExplained(seed, scene, index, d, &how) && how.empty()) {
            credit.explained = true;
            credit.name = kAdjudicatedCases[index].name;
            credit.verdict = kAdjudicatedCases[index].verdict;
            return credit;
        }
    }
    // A case alone with one decided on the drawing, then every case that applies together.
    for (int resolution : cases) {
        how.clear();
        if (FormExplained(seed, scene, resolution, d, &how)) {
            credit.explained = true;
            credit.name = std::string(kAdjudicatedCases[resolution].name) + " + " + how;
            credit.verdict = "together";
            return credit;
        }
    }
    how.clear();
    if (cases.size() > 1 && FormExplained(seed, scene, kResolveAll, d, &how)) {
        credit.explained = true;
        for (int index : cases)
            credit.name +=
                std::string(credit.name.empty() ? "" : " + ") + kAdjudicatedCases[index].name;
        if (!how.empty())
            credit.name += " + " + how;
        credit.verdict = "together";
    }
    return credit;
}

} // namespace differential
