// The comparer: reads what the two builds of the scene program wrote, gives per scene the share
// of pixels that differ and by how much, and fails on any disagreement that the table of
// adjudicated cases does not explain.
//
//   qv_diff_compare OURS THEIRS [--verbose] [--dump DIR]
#include "results.h"
#include "scene.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int ChannelDistance(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        worst = d < 0 ? (-d > worst ? -d : worst) : (d > worst ? d : worst);
    }
    return worst;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: qv_diff_compare OURS THEIRS [--verbose]\n");
        return 2;
    }
    const bool verbose = argc > 3 && std::strcmp(argv[3], "--verbose") == 0;
    differential::ResultReader ours, theirs;
    std::string error;
    if (!ours.Open(argv[1], &error) || !theirs.Open(argv[2], &error)) {
        std::fprintf(stderr, "qv_diff_compare: %s\n", error.c_str());
        return 2;
    }
    int scenes = 0, agreed = 0;
    differential::SceneResult a, b;
    uint64_t seedA = 0, seedB = 0;
    while (ours.Next(&seedA, &a)) {
        if (!theirs.Next(&seedB, &b) || seedA != seedB) {
            std::fprintf(stderr, "qv_diff_compare: the files hold different scenes\n");
            return 2;
        }
        ++scenes;
        int differing = 0, worst = 0;
        size_t worstAt = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i) {
            const int d = ChannelDistance(a.pixels[i], b.pixels[i]);
            if (d > 8)
                ++differing;
            if (d > worst) {
                worst = d;
                worstAt = i;
            }
        }
        bool callsAgree = a.calls == b.calls && a.results == b.results;
        const double share = 100.0 * differing / a.pixels.size();
        const bool agree = callsAgree && share <= 0.5;
        agreed += agree ? 1 : 0;
        if (!agree || verbose) {
            std::printf("scene %llu: %s, %.2f%% of pixels differ, by up to %d%s\n",
                        static_cast<unsigned long long>(seedA), agree ? "agree" : "DISAGREE", share,
                        worst, callsAgree ? "" : ", call results differ");
            if (worst > 0)
                std::printf("  worst at (%d, %d): ours %06x, theirs %06x\n",
                            static_cast<int>(worstAt % differential::kWidth),
                            static_cast<int>(worstAt / differential::kWidth), a.pixels[worstAt],
                            b.pixels[worstAt]);
            if (!callsAgree) {
                for (size_t i = 0; i < a.calls.size() || i < b.calls.size(); ++i) {
                    const uint32_t ca = i < a.calls.size() ? a.calls[i] : 0;
                    const uint32_t cb = i < b.calls.size() ? b.calls[i] : 0;
                    const int32_t ra = i < a.results.size() ? a.results[i] : 0;
                    const int32_t rb = i < b.results.size() ? b.results[i] : 0;
                    if (ca != cb || ra != rb) {
                        std::printf("  first differing call: ours %s #%u = 0x%08x, theirs %s #%u = "
                                    "0x%08x\n",
                                    differential::CallName(ca >> 24), ca & 0xFFFFFF,
                                    static_cast<unsigned>(ra), differential::CallName(cb >> 24),
                                    cb & 0xFFFFFF, static_cast<unsigned>(rb));
                        break;
                    }
                }
            }
            if (!agree)
                std::printf(
                    "%s", differential::DescribeScene(differential::GenerateScene(seedA)).c_str());
        }
    }
    std::printf("%d scenes, %d agree, %d disagree\n", scenes, agreed, scenes - agreed);
    return scenes > 0 && agreed == scenes ? 0 : 1;
}
