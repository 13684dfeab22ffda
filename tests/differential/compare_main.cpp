// The comparer: reads what the two builds of the scene program wrote and gives, per scene, the
// share of pixels that differ and by how much. A scene agrees when every call returned the
// same and at most kMaxShare of its pixels differ by more than kTolerance in a channel (the
// two rasterise the same triangles through different pixel-centre arithmetic, so an edge
// pixel may go either way). A disagreement is explained only by a case of the adjudicated
// table whose resolved scene then agrees; the comparer fails on any other.
//
//   qv_diff_compare OURS THEIRS [--resolved OURS2 THEIRS2] [--verbose] [--dump DIR]
//                   [--allow-unexplained N] [--needs-resolving FILE] [--centre]
//   qv_diff_compare --describe SEED
//   qv_diff_compare --table          (every case of the table, with its passages and verdict)
//
// --allow-unexplained N passes a run with at most N unexplained disagreements among the random
// scenes (those still waiting for their adjudication); directed scenes, refused calls and a
// scene our device draws differently the second time fail whatever N is.
//
// The resolved forms come with the scenes or in a second pair of files (qv_diff_render
// --resolved); --needs-resolving writes the seeds whose resolved form is wanted and not given,
// one a line, and compares nothing.
//
// --centre prints the centre pixel of each directed scene, ours and Wine's.
//
// With files of variants (qv_diff_render --variants) it also says, for each disagreeing scene,
// which features it needs.
#include "adjudicated.h"
#include "credit.h"
#include "results.h"
#include "scene.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using differential::kHeight;
using differential::kWidth;

using differential::ChannelDistance;
using differential::Compare;
using differential::Comparison;
using differential::kTolerance;

void PrintCalls(const differential::SceneResult& a, const differential::SceneResult& b) {
    for (size_t i = 0; i < a.calls.size() || i < b.calls.size(); ++i) {
        const uint32_t ca = i < a.calls.size() ? a.calls[i] : 0;
        const uint32_t cb = i < b.calls.size() ? b.calls[i] : 0;
        const int32_t ra = i < a.results.size() ? a.results[i] : 0;
        const int32_t rb = i < b.results.size() ? b.results[i] : 0;
        if (ca != cb || ra != rb) {
            std::printf("  first differing call: ours %s #%u = 0x%08x, Wine %s #%u = 0x%08x\n",
                        differential::CallName(ca >> 24), ca & 0xFFFFFF, static_cast<unsigned>(ra),
                        differential::CallName(cb >> 24), cb & 0xFFFFFF, static_cast<unsigned>(rb));
            return;
        }
    }
}

void PrintComparison(uint64_t seed, const char* verdict, const Comparison& c,
                     const differential::SceneResult& a, const differential::SceneResult& b) {
    std::printf("scene %llu: %s, %.2f%% of pixels differ, by up to %d%s\n",
                static_cast<unsigned long long>(seed), verdict, c.share(), c.worst,
                c.callsAgree ? "" : ", call results differ");
    if (c.worst > 0)
        std::printf("  worst at (%d, %d): ours %06x, Wine %06x\n",
                    static_cast<int>(c.worstAt % kWidth), static_cast<int>(c.worstAt / kWidth),
                    a.pixels[c.worstAt], b.pixels[c.worstAt]);
    if (!c.callsAgree)
        PrintCalls(a, b);
}

// Ours, Wine's and their difference side by side, each pixel four times over, as a PPM.
void Dump(const std::string& dir, uint64_t seed, const differential::SceneResult& a,
          const differential::SceneResult& b) {
    const std::string path = dir + "/scene_" + std::to_string(seed) + ".ppm";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    const int scale = 4, width = kWidth * 3 * scale, height = kHeight * scale;
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int panel = x / (kWidth * scale);
            const size_t i =
                static_cast<size_t>(y / scale) * kWidth + (x % (kWidth * scale)) / scale;
            uint32_t p = panel == 0 ? a.pixels[i] : b.pixels[i];
            if (panel == 2) {
                const int d = ChannelDistance(a.pixels[i], b.pixels[i]);
                p = d > kTolerance ? 0xFF0000u | static_cast<uint32_t>(d) << 8
                                   : (d ? 0x404040u : 0);
            }
            const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                          static_cast<unsigned char>(p >> 8),
                                          static_cast<unsigned char>(p)};
            std::fwrite(rgb, 1, 3, file);
        }
    std::fclose(file);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--table") == 0) {
        auto print = [](const differential::AdjudicatedCase& c) {
            std::printf("%s\n  ours: %s\n  Wine: %s\n  rule: %s\n  verdict: %s\n\n", c.name, c.ours,
                        c.wine, c.rule, c.verdict);
        };
        for (int i = 0; i < differential::kAdjudicatedCaseCount; ++i)
            print(differential::kAdjudicatedCases[i]);
        print(differential::kLineStepCase);
        print(differential::kAlphaReferenceCase);
        for (int i = 0; i < differential::kSettledCaseCount; ++i)
            print(differential::kSettledCases[i]);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--describe") == 0) {
        const differential::Scene scene =
            differential::GenerateScene(std::strtoull(argv[2], nullptr, 10));
        std::printf("%s", differential::DescribeScene(scene).c_str());
        return 0;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: qv_diff_compare OURS THEIRS [--verbose] [--dump DIR]\n");
        return 2;
    }
    bool verbose = false, centre = false;
    int allowed = 0;
    std::string dumpDir, needsPath;
    std::vector<std::string> paths = {argv[1], argv[2]};
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--verbose") == 0)
            verbose = true;
        else if (std::strcmp(argv[i], "--centre") == 0)
            centre = true;
        else if (std::strcmp(argv[i], "--resolved") == 0 && i + 2 < argc) {
            paths.push_back(argv[++i]);
            paths.push_back(argv[++i]);
        } else if (std::strcmp(argv[i], "--needs-resolving") == 0 && i + 1 < argc)
            needsPath = argv[++i];
        else if (std::strcmp(argv[i], "--dump") == 0 && i + 1 < argc)
            dumpDir = argv[++i];
        else if (std::strcmp(argv[i], "--allow-unexplained") == 0 && i + 1 < argc)
            allowed = std::atoi(argv[++i]);
    }
    std::vector<uint64_t> order;
    differential::Drawings drawings;
    std::map<uint64_t, differential::SceneResult>& ours = drawings.ours;
    std::map<uint64_t, differential::SceneResult>& theirs = drawings.theirs;
    for (size_t pair = 0; pair < paths.size(); pair += 2) {
        differential::ResultReader oursFile, theirsFile;
        std::string error;
        if (!oursFile.Open(paths[pair], &error) || !theirsFile.Open(paths[pair + 1], &error)) {
            std::fprintf(stderr, "qv_diff_compare: %s\n", error.c_str());
            return 2;
        }
        size_t read = 0;
        for (;; ++read) {
            uint64_t seedA = 0, seedB = 0;
            differential::SceneResult a, b;
            const bool moreA = oursFile.Next(&seedA, &a), moreB = theirsFile.Next(&seedB, &b);
            if (!moreA && !moreB)
                break;
            if (moreA != moreB || seedA != seedB) {
                std::fprintf(stderr, "qv_diff_compare: the files hold different scenes\n");
                return 2;
            }
            order.push_back(seedA);
            ours[seedA] = std::move(a);
            theirs[seedA] = std::move(b);
        }
        if (read != oursFile.count()) {
            std::fprintf(stderr, "qv_diff_compare: %s is cut short\n", paths[pair].c_str());
            return 2;
        }
    }
    std::vector<uint64_t> needsResolving;

    int scenes = 0, agreed = 0, unexplained = 0;
    std::map<uint64_t, std::vector<bool>> variants; // base seed -> agreement of each variant
    int oursUnsteady = 0, wineUnsteady = 0, hardFailures = 0;
    // Scenes credited to each case, or to several cases together, by resolution.
    struct Credited {
        std::string verdict;
        int scenes = 0;
    };
    std::map<std::string, Credited> credited;
    bool hasVariants = false;
    for (uint64_t seed : order)
        hasVariants = hasVariants || (seed >> differential::kVariantShift) != 0;
    for (uint64_t seed : order) {
        if (seed & (differential::kResolvedBit | differential::kRepeatBit))
            continue;
        // The second drawing of each scene is the one compared; the first must equal it.
        const uint64_t repeat = seed | differential::kRepeatBit;
        if (!ours.count(repeat)) {
            std::fprintf(stderr, "qv_diff_compare: scene %llu was drawn once only\n",
                         static_cast<unsigned long long>(seed));
            return 2;
        }
        if (ours[seed].pixels != ours[repeat].pixels ||
            ours[seed].results != ours[repeat].results) {
            ++oursUnsteady;
            std::printf("scene %llu: DISAGREE, our device draws it differently the second time\n",
                        static_cast<unsigned long long>(seed));
            PrintComparison(seed, "first against second", Compare(ours[seed], ours[repeat]),
                            ours[seed], ours[repeat]);
        }
        if (!Compare(theirs[seed], theirs[repeat]).agrees())
            ++wineUnsteady;
        const differential::SceneResult& a = ours[repeat];
        const differential::SceneResult& b = theirs[repeat];
        const Comparison c = Compare(a, b);
        if (centre && seed >= differential::kDirectedSeedBase) {
            const size_t at = (kHeight / 2) * kWidth + kWidth / 2;
            std::printf("directed %llu: centre ours %06x, Wine %06x\n",
                        static_cast<unsigned long long>(seed - differential::kDirectedSeedBase),
                        a.pixels[at] & 0xFFFFFF, b.pixels[at] & 0xFFFFFF);
        }
        const uint64_t base = seed & ((1ull << differential::kVariantShift) - 1);
        const int variant = static_cast<int>(seed >> differential::kVariantShift);
        if (variant != 0 || hasVariants) {
            std::vector<bool>& v = variants[base];
            v.resize(2 * differential::kFeatures + 1);
            // A variant agrees when its resolved form does, if an adjudicated case applies.
            const uint64_t resolved = seed | differential::kResolvedBit;
            v[variant] = ours.count(resolved) ? Compare(ours[resolved], theirs[resolved]).agrees()
                                              : c.agrees();
            if (variant != 0)
                continue;
        }
        ++scenes;
        if (c.agrees()) {
            ++agreed;
            if (verbose)
                PrintComparison(seed, "agree", c, a, b);
            continue;
        }
        const differential::Scene scene = differential::GenerateScene(seed);
        if (!needsPath.empty()) {
            for (uint64_t form : differential::FormsToCredit(scene))
                if (!drawings.Has(form))
                    needsResolving.push_back(form);
            continue;
        }
        const differential::Credit credit = differential::CreditScene(scene, drawings);
        if (credit.explained) {
            Credited& entry = credited[credit.name];
            entry.verdict = credit.verdict;
            ++entry.scenes;
            if (verbose)
                PrintComparison(seed, credit.name.c_str(), c, a, b);
            continue;
        }
        const uint64_t resolved = differential::FormSeed(seed, differential::kResolveAll, 0);
        if (drawings.Has(resolved) && !differential::ApplicableCases(scene).empty()) {
            PrintComparison(seed, "DISAGREE (resolved too)",
                            Compare(ours[resolved], theirs[resolved]), ours[resolved],
                            theirs[resolved]);
            if (!dumpDir.empty())
                Dump(dumpDir, resolved, ours[resolved], theirs[resolved]);
        }
        ++unexplained;
        if (!c.callsAgree || seed >= differential::kDirectedSeedBase)
            ++hardFailures;
        PrintComparison(seed, "DISAGREE", c, a, b);
        std::printf("%s", differential::DescribeScene(scene).c_str());
        if (!dumpDir.empty())
            Dump(dumpDir, seed, a, b);
    }
    if (!needsPath.empty()) {
        std::FILE* needs = std::fopen(needsPath.c_str(), "w");
        if (!needs)
            return 2;
        for (uint64_t seed : needsResolving)
            std::fprintf(needs, "%llu\n", static_cast<unsigned long long>(seed));
        std::fclose(needs);
        return 0;
    }
    for (const auto& entry : variants) {
        const std::vector<bool>& v = entry.second;
        if (v[0])
            continue;
        std::string cures, needs;
        for (int feature = 1; feature <= differential::kFeatures; ++feature) {
            if (v[feature])
                cures +=
                    std::string(cures.empty() ? "" : ", ") + differential::FeatureName(feature);
            if (!v[differential::kFeatures + feature])
                needs +=
                    std::string(needs.empty() ? "" : ", ") + differential::FeatureName(feature);
        }
        std::printf("scene %llu agrees without: %s\n  disagrees with only: %s\n",
                    static_cast<unsigned long long>(entry.first),
                    cures.empty() ? "-" : cures.c_str(), needs.empty() ? "-" : needs.c_str());
    }

    int explained = 0;
    for (const auto& entry : credited) {
        explained += entry.second.scenes;
        std::printf("adjudicated, %d scenes: %s (verdict: %s)\n", entry.second.scenes,
                    entry.first.c_str(), entry.second.verdict.c_str());
    }
    if (wineUnsteady)
        std::printf("Wine drew %d scenes differently the first time than the second (not held "
                    "against our device: a state set before a draw applies to it)\n",
                    wineUnsteady);
    std::printf("%d scenes: %d agree, %d adjudicated, %d disagree unexplained; our device drew %d "
                "differently the second time\n",
                scenes, agreed, explained, unexplained, oursUnsteady);
    if (unexplained > 0 && allowed > 0)
        std::printf("%d unexplained disagreements allowed in this run, %d of them refused calls or "
                    "directed scenes\n",
                    allowed, hardFailures);
    return scenes > 0 && unexplained <= allowed && hardFailures == 0 && oursUnsteady == 0 ? 0 : 1;
}
