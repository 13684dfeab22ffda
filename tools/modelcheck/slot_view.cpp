#include "slot_view.h"

#include <d3dx8math.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "render/camera.h"

namespace modelcheck {

namespace {

const SlotInfo kInfo[] = {
    {Slot::Title, "title", "title model", "data\\objects\\qvn\\qvn.txt",
     "ENG - model not loaded.\n"},
    {Slot::Level, "level", "level", "data\\objects\\level\\level.txt", "ENG - level not loaded.\n"},
    {Slot::Sky, "sky", "skybox", "data\\objects\\skybox\\skybox.txt", "ENG - skybox not loaded.\n"},
    {Slot::Clouds, "clouds", "cloud box", "data\\objects\\cloud box\\cloud box.txt",
     "ENG - cloudbox not loaded.\n"},
};

// The title screen's fixed camera; its projection is the free-look camera's, at the default
// 800 by 600.
const D3DXVECTOR3 kTitleEye(0.0f, 2.5f, 5.0f);
const D3DXVECTOR3 kTitleTarget(0.0f, 1.0f, 0.0f);
const float kAspect = 800.0f / 600.0f;
// A title model smaller than this share of the view, in both directions, is lost in it.
const float kLeastCoverage = 0.1f;
// The two lines of the title screen's overlay images take the top three tenths of the view;
// the model turns in the rest (in normalised device coordinates, y up).
const float kTitleTop = 0.4f;

// The free-look camera as the program starts it.
const Camera& StartCamera() {
    static const Camera start;
    return start;
}

std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", double(value));
    return text;
}

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return text;
}

// The points the bounds sweep while turning about the Y axis: two rings of a polygon around
// the circle of the farthest corner, so that the hull of the points holds the whole sweep.
std::vector<D3DXVECTOR3> TitleSweep(const Bounds& b) {
    float radius = 0;
    for (float x : {b.min[0], b.max[0]})
        for (float z : {b.min[2], b.max[2]})
            radius = std::max(radius, std::sqrt(x * x + z * z));
    const int sides = 32;
    const float pi = 3.14159265f;
    const float outer = radius / std::cos(pi / sides);
    std::vector<D3DXVECTOR3> points;
    for (int i = 0; i < sides; ++i) {
        const float a = 2 * pi * float(i) / sides;
        for (float y : {b.min[1], b.max[1]})
            points.emplace_back(outer * std::cos(a), y, outer * std::sin(a));
    }
    return points;
}

D3DXMATRIX TitleViewProjection() {
    const Camera& camera = StartCamera();
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMATRIX view, projection, both;
    D3DXMatrixLookAtLH(&view, &kTitleEye, &kTitleTarget, &up);
    D3DXMatrixPerspectiveFovLH(&projection, camera.fieldOfView, kAspect, camera.nearPlane,
                               camera.farPlane);
    D3DXMatrixMultiply(&both, &view, &projection);
    return both;
}

// Whether the sweep lies inside the title view; the share of the view it covers.
bool TitleInside(const Bounds& b, float* width, float* height) {
    const D3DXMATRIX m = TitleViewProjection();
    float lo[2] = {1, 1}, hi[2] = {-1, -1};
    bool inside = true;
    for (const D3DXVECTOR3& p : TitleSweep(b)) {
        const float c[4] = {p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41,
                            p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42,
                            p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43,
                            p.x * m._14 + p.y * m._24 + p.z * m._34 + m._44};
        if (!(c[3] > 0) || std::fabs(c[0]) > c[3] || c[1] < -c[3] || c[1] > kTitleTop * c[3] ||
            c[2] < 0 || c[2] > c[3]) {
            inside = false;
            continue;
        }
        for (int k = 0; k < 2; ++k) {
            lo[k] = std::min(lo[k], c[k] / c[3]);
            hi[k] = std::max(hi[k], c[k] / c[3]);
        }
    }
    *width = inside ? std::max(0.0f, hi[0] - lo[0]) / 2 : 0;
    *height = inside ? std::max(0.0f, hi[1] - lo[1]) / 2 : 0;
    return inside;
}

float Farthest(const Bounds& b, const D3DXVECTOR3& from) {
    float farthest = 0;
    for (float x : {b.min[0], b.max[0]})
        for (float y : {b.min[1], b.max[1]})
            for (float z : {b.min[2], b.max[2]}) {
                const float dx = x - from.x, dy = y - from.y, dz = z - from.z;
                farthest = std::max(farthest, std::sqrt(dx * dx + dy * dy + dz * dz));
            }
    return farthest;
}

// The farthest any corner comes from the X axis.
float RadiusAboutX(const Bounds& b) {
    float radius = 0;
    for (float y : {b.min[1], b.max[1]})
        for (float z : {b.min[2], b.max[2]})
            radius = std::max(radius, std::sqrt(y * y + z * z));
    return radius;
}

bool Fail(std::string* why, const std::string& text) {
    if (why)
        *why = text;
    return false;
}

// Scans scales from 1e-6 to 1e6 for the run that fits nearest to 1 and narrows its ends.
bool ScaleRange(const std::function<bool(float)>& fits, float* lo, float* hi) {
    const int steps = 300; // per side, 50 a decade
    auto at = [](int k) { return std::pow(10.0f, float(k) / 50.0f); };
    int bestLo = 0, bestHi = 0;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int k = -steps; k <= steps;) {
        if (!fits(at(k))) {
            ++k;
            continue;
        }
        const int first = k;
        while (k + 1 <= steps && fits(at(k + 1)))
            ++k;
        const float distance = first > 0 ? float(first) : (k < 0 ? float(-k) : 0.0f);
        if (distance < bestDistance) {
            bestDistance = distance;
            bestLo = first;
            bestHi = k;
        }
        k += 2;
    }
    if (bestDistance == std::numeric_limits<float>::infinity())
        return false;
    auto narrow = [&](float in, float out) {
        for (int i = 0; i < 40; ++i) {
            const float mid = std::sqrt(in * out);
            (fits(mid) ? in : out) = mid;
        }
        return in;
    };
    *lo = bestLo == -steps ? 0.0f : narrow(at(bestLo), at(bestLo - 1));
    *hi = bestHi == steps ? std::numeric_limits<float>::infinity()
                          : narrow(at(bestHi), at(bestHi + 1));
    return true;
}

// The scale in [lo, hi] nearest to `wanted`, kept a tenth inside a finite end.
float Nearest(float lo, float hi, float wanted) {
    if (wanted >= lo && wanted <= hi)
        return wanted;
    const float inLo = lo * 1.1f, inHi = std::isinf(hi) ? hi : hi * 0.9f;
    if (inLo > inHi)
        return std::sqrt(lo * hi);
    return wanted < lo ? inLo : inHi;
}

} // namespace

void Bounds::Add(float x, float y, float z) {
    const float p[3] = {x, y, z};
    for (int k = 0; k < 3; ++k) {
        min[k] = empty ? p[k] : std::min(min[k], p[k]);
        max[k] = empty ? p[k] : std::max(max[k], p[k]);
    }
    empty = false;
}

Bounds Bounds::Placed(float s, float dx, float dy, float dz) const {
    Bounds out = *this;
    const float d[3] = {dx, dy, dz};
    for (int k = 0; k < 3; ++k) {
        const float a = min[k] * s + d[k], b = max[k] * s + d[k];
        out.min[k] = std::min(a, b);
        out.max[k] = std::max(a, b);
    }
    return out;
}

const SlotInfo& Info(Slot slot) {
    return kInfo[int(slot)];
}

bool SlotOfPath(const std::string& path, Slot* slot) {
    const std::string mine = Lower(path);
    for (const SlotInfo& info : kInfo) {
        const std::string own = Lower(info.path);
        const std::string tail = own.substr(own.rfind('/', own.rfind('/') - 1) + 1);
        if (mine == tail ||
            (mine.size() > tail.size() &&
             mine.compare(mine.size() - tail.size() - 1, std::string::npos, "/" + tail) == 0)) {
            *slot = info.slot;
            return true;
        }
    }
    return false;
}

bool SlotOfOption(const std::string& option, Slot* slot) {
    for (const SlotInfo& info : kInfo)
        if (option == info.option) {
            *slot = info.slot;
            return true;
        }
    return false;
}

void TitleCoverage(const Bounds& bounds, float* width, float* height) {
    if (!TitleInside(bounds, width, height))
        *width = *height = 0;
}

bool Fits(Slot slot, const Bounds& b, std::string* why) {
    if (b.empty)
        return Fail(why, "it has no vertices to show");
    const Camera& camera = StartCamera();
    const D3DXVECTOR3 eye = camera.position;
    const float near = camera.nearPlane, far = camera.farPlane;
    switch (slot) {
    case Slot::Title: {
        float width = 0, height = 0;
        if (!TitleInside(b, &width, &height))
            return Fail(why, "turning, it leaves the title camera's view below the overlay "
                             "images (the camera is 5.2 units from its axis)");
        if (width < kLeastCoverage && height < kLeastCoverage)
            return Fail(why, "it covers only " + Number(100 * std::max(width, height)) +
                                 "% of the title view");
        return true;
    }
    case Slot::Level:
        if (b.min[0] > eye.x || b.max[0] < eye.x || b.min[2] > eye.z || b.max[2] < eye.z)
            return Fail(why, "the camera starts at (2, 2, 0), outside its footprint");
        if (b.min[1] > eye.y)
            return Fail(why, "its lowest point is above the camera's height of 2");
        if (Farthest(b, eye) > far)
            return Fail(why, "parts of it lie beyond the far plane (" + Number(far) +
                                 ") from the starting camera");
        return true;
    case Slot::Sky:
        if (b.min[0] + near >= eye.x || b.max[0] - near <= eye.x || b.min[1] + near >= eye.y ||
            b.max[1] - near <= eye.y || b.min[2] + near >= eye.z || b.max[2] - near <= eye.z)
            return Fail(why, "it does not enclose the camera's starting point (2, 2, 0)");
        if (Farthest(b, eye) > far)
            return Fail(why, "its corners lie beyond the far plane (" + Number(far) +
                                 ") from the starting camera");
        return true;
    case Slot::Clouds: {
        const float axis = std::sqrt(eye.y * eye.y + eye.z * eye.z);
        const float inner = std::min({-b.min[1], b.max[1], -b.min[2], b.max[2]});
        if (b.min[0] + near >= eye.x || b.max[0] - near <= eye.x || inner <= axis + near)
            return Fail(why, "turning about the X axis, it does not keep the camera's starting "
                             "point (2, 2, 0) inside");
        const float along = std::max(std::fabs(b.min[0] - eye.x), std::fabs(b.max[0] - eye.x));
        const float across = RadiusAboutX(b) + axis;
        if (std::sqrt(along * along + across * across) > far)
            return Fail(why, "turning, it reaches beyond the far plane (" + Number(far) +
                                 ") from the starting camera");
        return true;
    }
    }
    return false;
}

bool FittingScales(Slot slot, const Bounds& bounds, float* lo, float* hi) {
    if (bounds.empty)
        return false;
    return ScaleRange([&](float s) { return Fits(slot, bounds.Placed(s)); }, lo, hi);
}

bool SuggestedScale(Slot slot, const Bounds& bounds, float* scale) {
    float lo = 0, hi = 0;
    if (!FittingScales(slot, bounds, &lo, &hi))
        return false;
    if (slot == Slot::Title && !(lo <= 1 && 1 <= hi) && !std::isinf(hi))
        *scale = std::max(lo, hi * 0.9f);
    else
        *scale = Nearest(lo, hi, 1.0f);
    return true;
}

bool FitPlacement(Slot slot, const Bounds& bounds, Placement* placement) {
    if (bounds.empty)
        return false;
    const Bounds centred =
        bounds.Placed(1, -bounds.Centre(0), -bounds.Centre(1), -bounds.Centre(2));
    const float height = centred.Size(1);
    // Where the centred model goes once scaled: the title model about the camera's target,
    // the level standing on y = 0, the boxes about the origin.
    auto place = [&](float s) {
        Placement p{s, 0, 0, 0};
        if (slot == Slot::Title)
            p.dy = kTitleTarget.y;
        else if (slot == Slot::Level)
            p.dy = s * height / 2;
        return p;
    };
    auto fits = [&](float s) {
        const Placement p = place(s);
        return Fits(slot, centred.Placed(p.scale, p.dx, p.dy, p.dz));
    };
    float lo = 0, hi = 0;
    if (!ScaleRange(fits, &lo, &hi))
        return false;
    const float far = StartCamera().farPlane;
    float wanted = 1.0f;
    if (slot == Slot::Title && !std::isinf(hi)) {
        wanted = std::max(lo, hi * 0.9f);
    } else if (slot == Slot::Sky) {
        wanted = far / 2 / std::max(Farthest(centred, D3DXVECTOR3(0, 0, 0)), 1e-6f);
    } else if (slot == Slot::Clouds) {
        const float along = std::max(-centred.min[0], centred.max[0]);
        const float across = RadiusAboutX(centred);
        wanted = 0.3f * far / std::max(std::sqrt(along * along + across * across), 1e-6f);
    }
    // Centring first, then scaling and moving, is one scale and one move.
    *placement = place(Nearest(lo, hi, wanted));
    placement->dx -= bounds.Centre(0) * placement->scale;
    placement->dy -= bounds.Centre(1) * placement->scale;
    placement->dz -= bounds.Centre(2) * placement->scale;
    return true;
}

} // namespace modelcheck
