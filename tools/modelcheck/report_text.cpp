#include "report_text.h"

#include <cmath>
#include <cstdio>

namespace modelcheck {

namespace {

std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", double(value == 0 ? 0.0f : value));
    return text;
}

// Whether the name ends as one of the image files the program reads.
bool ImageName(const std::string& name) {
    const size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    for (char& c : ext)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext == "bmp" || ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "tga";
}

class Painter {
  public:
    explicit Painter(bool colour) : colour(colour) {}
    std::string Good(const std::string& t) const { return Paint("32", t); }
    std::string Bad(const std::string& t) const { return Paint("1;31", t); }
    std::string Warn(const std::string& t) const { return Paint("33", t); }
    std::string Strong(const std::string& t) const { return Paint("1", t); }
    std::string Faint(const std::string& t) const { return Paint("2", t); }

  private:
    std::string Paint(const char* code, const std::string& t) const {
        return colour ? std::string("\033[") + code + "m" + t + "\033[0m" : t;
    }
    bool colour;
};

std::string Position(const ModelCheck& check) {
    if (check.failure.line == 0)
        return check.path;
    return check.path + ":" + std::to_string(check.failure.line) + ":" +
           std::to_string(check.failure.column);
}

std::string TextureLine(const TextureCheck& t, const Painter& p) {
    std::string line = "texture " + Quote(t.name) + " (" + (t.alphaMap ? "alpha" : "colour") +
                       " map of material " + std::to_string(t.material + 1) + " \"" +
                       t.materialName + "\"): ";
    switch (t.found) {
    case Found::Yes:
        line += t.outsideData ? p.Warn("found outside the data folder") + ", as " + t.file
                              : p.Good("found");
        break;
    case Found::OnlyByCase:
        line += p.Warn("found only by case") + ", as " + t.file;
        break;
    case Found::Missing:
        line += p.Bad("missing") + ": looked for " + t.lookedFor;
        if (!t.missingPart.empty() && t.lookedFor.size() > t.missingPart.size() &&
            t.lookedFor.compare(t.lookedFor.size() - t.missingPart.size() - 1, std::string::npos,
                                "/" + t.missingPart) != 0)
            line += ", and there is no \"" + t.missingPart + "\" in " +
                    (t.missingIn.empty() ? "the current directory" : t.missingIn);
        if (!ImageName(t.name))
            line += "; nor is it named as an image the program reads (BMP, PNG, JPEG, TGA)";
        return line;
    }
    line += "; " + (t.loaded ? p.Good("decodes") + ": " + t.image
                             : p.Bad("does not load") + ": " + t.image);
    return line;
}

std::string Counts(const ModelCheck& c) {
    return std::to_string(c.meshes) + " meshes, " + std::to_string(c.vertices) + " vertices, " +
           std::to_string(c.normals) + " normals, " + std::to_string(c.triangles) + " triangles, " +
           std::to_string(c.materials) + " materials";
}

std::string BoundsText(const Bounds& b) {
    if (b.empty)
        return "no vertices";
    std::string text;
    const char axes[] = "xyz";
    for (int k = 0; k < 3; ++k)
        text += std::string(k ? ", " : "") + axes[k] + " " + Number(b.min[k]) + " to " +
                Number(b.max[k]);
    return text + " (" + Number(b.Size(0)) + " by " + Number(b.Size(1)) + " by " +
           Number(b.Size(2)) + ")";
}

} // namespace

std::string FitText(Slot slot, const Bounds& bounds) {
    std::string why;
    float lo = 0, hi = 0, scale = 1;
    const bool range = FittingScales(slot, bounds, &lo, &hi);
    if (Fits(slot, bounds, &why)) {
        std::string text = "fits";
        if (slot == Slot::Title) {
            float width = 0, height = 0;
            TitleCoverage(bounds, &width, &height);
            text += ", covering " + Number(100 * width) + "% of the view's width and " +
                    Number(100 * height) + "% of its height";
        }
        if (range)
            text += "; it fits at scales from " + Number(lo) + " to " +
                    (std::isinf(hi) ? std::string("any larger") : Number(hi));
        return text;
    }
    std::string text = "does not fit: " + why;
    const std::string fit = std::string("--fit ") + Info(slot).option;
    if (SuggestedScale(slot, bounds, &scale))
        return text + "; scale " + Number(scale) + " would fit it (quorvane-convert --scale " +
               Number(scale) + " or " + fit + " does that to the model's source)";
    (void)lo;
    return text + "; no scale fits it where it stands (quorvane-convert " + fit +
           " centres and sizes the model's source)";
}

std::string ReportText(const ModelCheck& c, const ReportStyle& style) {
    const Painter p(style.colour);
    if (style.quiet) {
        if (c.loads)
            return "";
        if (c.readFailed)
            return Position(c) + ": expected " + c.failure.expected + "; found " + c.failure.found +
                   "\n";
        std::string text;
        for (const TextureCheck& t : c.textures)
            if (!t.loaded)
                text += c.path + ": texture " + Quote(t.name) + " " +
                        (t.found == Found::Missing ? "missing" : "does not load") + "\n";
        return text;
    }

    std::string text =
        p.Strong(c.path) + ": " + (c.loads ? p.Good("loads") : p.Bad("does not load"));
    if (c.slotKnown)
        text += " (" + std::string(Info(c.slot).name) + ")";
    text += "\n";
    if (c.readFailed) {
        text += "  " + Position(c) + ": " + p.Bad("error") + ": expected " + c.failure.expected +
                "; found " + c.failure.found + "\n";
        if (!c.failure.hint.empty())
            text += "    " + p.Faint("hint: " + c.failure.hint) + "\n";
    }
    if (!c.loads) {
        if (c.logLines.empty()) {
            text += "  log: the loader writes no line for a texture that does not load";
        } else {
            text += "  log:";
            for (size_t i = 0; i < c.logLines.size(); ++i)
                text += std::string(i ? ", then " : " ") + Quote(c.logLines[i]);
        }
        if (!c.slotKnown)
            text += "; then the engine's line for the slot, \"ENG - model not loaded.\" for "
                    "the title model";
        text += "\n";
    }
    for (const TextureCheck& t : c.textures)
        text += "  " + TextureLine(t, p) + "\n";
    text += "  " + Counts(c) + "\n";
    text += "  bounds: " + BoundsText(c.bounds) + "\n";
    if (c.slotKnown) {
        text += "  " + std::string(Info(c.slot).name) + ": " + FitText(c.slot, c.bounds) + "\n";
    } else {
        for (Slot slot : kSlots)
            text +=
                "  as the " + std::string(Info(slot).name) + ": " + FitText(slot, c.bounds) + "\n";
    }
    return text;
}

} // namespace modelcheck
