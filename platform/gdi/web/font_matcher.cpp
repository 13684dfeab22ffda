// Face matching in the browser, where there is no fontconfig: the page preloads the metric-
// compatible faces Linux's configuration substitutes (fonts/ in the virtual file system), and
// every family, known or not, gets the sans face, as fontconfig's defaults give an unknown name.
#include "gdi/font_face.h"

namespace platform {
namespace gdi {

namespace {

struct Face {
    const char* file;
    bool bold;
    bool italic;
};

const Face kFaces[] = {
    {"/fonts/LiberationSans-Regular.ttf", false, false},
    {"/fonts/LiberationSans-Bold.ttf", true, false},
    {"/fonts/LiberationSans-Italic.ttf", false, true},
    {"/fonts/LiberationSans-BoldItalic.ttf", true, true},
};

} // namespace

FcConfig* SystemFontConfig() {
    // There is no configuration to load; any non-null value says matching can go ahead.
    static char configuration;
    return reinterpret_cast<FcConfig*>(&configuration);
}

bool MatchFont(FcConfig* config, const FontRequest& request, FontMatch* match) {
    if (!config || !match)
        return false;
    const int weight = request.weight <= 0 ? 400 : request.weight;
    const bool bold = weight >= 600;
    for (const Face& face : kFaces) {
        if (face.bold == bold && face.italic == request.italic) {
            match->file = face.file;
            match->index = 0;
            match->embolden = false;
            match->oblique = false;
            return true;
        }
    }
    return false;
}

} // namespace gdi
} // namespace platform
