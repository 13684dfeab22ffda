// Face matching through fontconfig: the configuration's aliases turn a face name into its
// metric-compatible substitute, and its defaults turn an unknown name into the sans face.
#include "gdi/font_face.h"

#include "win32/window_opening.h"

namespace platform {
namespace gdi {

FcConfig* SystemFontConfig() {
    // Loaded once and kept for the life of the process: scanning the font directories is the
    // expensive part of matching.
    static FcConfig* config = FcInitLoadConfigAndFonts();
    return config;
}

namespace {

// A program that opens a window is about to draw its text: the configuration loads on a thread
// of its own while the window system starts, and the first font waits only for what is left.
AheadThread& Loading() {
    static AheadThread loading;
    return loading;
}

void* LoadConfig(void*) {
    SystemFontConfig();
    return nullptr;
}

void LoadConfigAhead() {
    // Without a thread to be had, the first font loads the configuration itself.
    Loading().Start(LoadConfig, nullptr);
}

void FinishLoadingConfig() {
    Loading().Join();
}

const bool kLoadsAhead = WhenTheFirstWindowOpens(&LoadConfigAhead, &FinishLoadingConfig);

} // namespace

bool MatchFont(FcConfig* config, const FontRequest& request, FontMatch* match) {
    if (!config || !match)
        return false;
    const int weight = request.weight <= 0 ? 400 : request.weight;

    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    if (!request.family.empty())
        FcPatternAddString(pattern, FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(request.family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!found)
        return false;

    FcChar8* file = nullptr;
    if (FcPatternGetString(found, FC_FILE, 0, &file) != FcResultMatch || !file) {
        FcPatternDestroy(found);
        return false;
    }
    match->file = reinterpret_cast<const char*>(file);
    match->index = 0;
    FcPatternGetInteger(found, FC_INDEX, 0, &match->index);

    int foundWeight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(found, FC_WEIGHT, 0, &foundWeight);
    FcBool embolden = FcFalse;
    FcPatternGetBool(found, FC_EMBOLDEN, 0, &embolden);
    match->embolden = embolden == FcTrue || (weight >= 600 && foundWeight < FC_WEIGHT_DEMIBOLD);

    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(found, FC_SLANT, 0, &slant);
    match->oblique = request.italic && slant == FC_SLANT_ROMAN;

    FcPatternDestroy(found);
    return true;
}

} // namespace gdi
} // namespace platform
