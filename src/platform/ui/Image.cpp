/*
 * Turns an image's rectangle, picture and colour into triangles for the interface mesh.
 * populateMesh looks up the texture, which may be null, and picks a plain quad, a grid of nine
 * cells or a partial fill by type. Simple and filled images pass through fitted() first; sliced
 * ones use the whole rectangle, so preserveAspect has no effect on them.
 */
#include "platform/ui/Image.h"

#include "platform/ui/UiTextureLibrary.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bramble {

const UiTexture* Image::texture(UiTextureLibrary& library) const {
    return library.get(picture);
}

void Image::populateMesh(UiMeshBuilder& mesh) {
    UiTextureLibrary* lib = library();
    const UiTexture* t = lib ? lib->get(picture) : nullptr;
    switch (type) {
    case Type::Simple: {
        UiBox b = fitted(t);
        mesh.addRect(b.min, b.max, glm::vec2(0), glm::vec2(1), color.vec());
        break;
    }
    case Type::Sliced:
        addSliced(mesh, t);
        break;
    case Type::Filled:
        addFilled(mesh, fitted(t));
        break;
    }
}

UiBox Image::fitted(const UiTexture* t) const {
    UiBox b = rect();
    if (!preserveAspect || !t || t->width <= 0 || t->height <= 0) return b;
    glm::vec2 sz = b.size();
    if (sz.x <= 0 || sz.y <= 0) return b;
    float pictureAspect = float(t->width) / float(t->height);
    // The side with room to spare shrinks: a square picture in a 200 x 100 box becomes 100 x 100,
    // centred.
    glm::vec2 fit = sz.x / sz.y > pictureAspect ? glm::vec2(sz.y * pictureAspect, sz.y)
                                                : glm::vec2(sz.x, sz.x / pictureAspect);
    glm::vec2 c = b.center();
    return {c - fit * 0.5f, c + fit * 0.5f};
}

void Image::addSliced(UiMeshBuilder& mesh, const UiTexture* t) const {
    // The image's own border wins over the texture's. x and z are the widths at the left and
    // right, y and w those at the bottom and top.
    glm::vec4 px = border != glm::vec4(0) ? border : (t ? t->border : glm::vec4(0));
    glm::vec2 texSize = t ? glm::vec2(float(t->width), float(t->height)) : glm::vec2(1);
    const UiBox& r = rect();
    glm::vec2 sz = r.size();
    // Borders in canvas units, shrunk together when the rectangle is smaller than both of them.
    glm::vec4 b = px * borderScale;
    // Borders of 30 and 30 in a width of 40 scale by 2/3 to 20 each, leaving the middle column
    // empty instead of letting the edges cross.
    float sx = b.x + b.z > sz.x && b.x + b.z > 0 ? sz.x / (b.x + b.z) : 1;
    float sy = b.y + b.w > sz.y && b.y + b.w > 0 ? sz.y / (b.y + b.w) : 1;
    b *= glm::vec4(sx, sy, sx, sy);
    float xs[4] = {r.min.x, r.min.x + b.x, r.max.x - b.z, r.max.x};
    float ys[4] = {r.min.y, r.min.y + b.y, r.max.y - b.w, r.max.y};
    // Uses the unscaled border, so borderScale and shrinking change the drawn size but not which
    // part of the picture is sampled.
    float us[4] = {0, px.x / texSize.x, 1 - px.z / texSize.x, 1};
    float vs[4] = {0, px.y / texSize.y, 1 - px.w / texSize.y, 1};
    int first = mesh.vertexCount();
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            mesh.addVertex({xs[i], ys[j]}, color.vec(), {us[i], vs[j]});
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            // Lower left corner of the cell; a row has four vertices, so a + 4 lies directly above
            // it.
            int a = first + j * 4 + i;
            mesh.addTriangle(a, a + 4, a + 5);
            mesh.addTriangle(a + 5, a + 1, a);
        }
}

void Image::addFilled(UiMeshBuilder& mesh, const UiBox& box) const {
    float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return;
    if (fillMethod == FillMethod::Radial360) {
        addRadial(mesh, box, amount);
        return;
    }
    glm::vec2 lo = box.min, hi = box.max, uvLo(0), uvHi(1);
    int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    // Position and texture are cut by the same fraction, so the picture is revealed, not squeezed.
    // With 0.25 from the right of a 200 wide box, the quad covers the last 50 units and u runs
    // from 0.75 to 1.
    float cut = amount * (hi[axis] - lo[axis]);
    if (fillOrigin == 1) { // grows from the right or top
        lo[axis] = hi[axis] - cut;
        uvLo[axis] = 1 - amount;
    } else {
        hi[axis] = lo[axis] + cut;
        uvHi[axis] = amount;
    }
    mesh.addRect(lo, hi, uvLo, uvHi, color.vec());
}

void Image::addRadial(UiMeshBuilder& mesh, const UiBox& box, float amount) const {
    constexpr float tau = 2 * std::numbers::pi_v<float>;
    glm::vec2 c = box.center(), h = box.size() * 0.5f;
    if (h.x <= 0 || h.y <= 0) return;
    auto uvOf = [&](glm::vec2 p) { return (p - box.min) / box.size(); };
    // Where a ray from the centre at angle a leaves the rectangle.
    auto edgePoint = [&](float a) {
        glm::vec2 d(std::cos(a), std::sin(a));
        // A ray parallel to an edge never meets it; the huge distance lets the other axis win the
        // min below.
        float tx = std::abs(d.x) > 1e-6f ? h.x / std::abs(d.x) : 1e30f;
        float ty = std::abs(d.y) > 1e-6f ? h.y / std::abs(d.y) : 1e30f;
        return c + d * std::min(tx, ty);
    };
    const float originAngle[4] = {-tau / 4, 0, tau / 4, tau / 2}; // bottom, right, top, left
    float start = originAngle[std::clamp(fillOrigin, 0, 3)];
    float dir = fillClockwise ? -1.0f : 1.0f;
    float sweep = amount * tau;
    // Sweep parameters of the points on the way: the start, every corner passed, the end.
    std::vector<float> steps{0};
    for (glm::vec2 corner :
         {glm::vec2(h.x, h.y), glm::vec2(-h.x, h.y), glm::vec2(-h.x, -h.y), glm::vec2(h.x, -h.y)}) {
        // Angle from the start to the corner in the fill direction. The two added turns keep the
        // fmod argument positive, as its result would otherwise take a negative sign: -45 degrees
        // becomes 315.
        float s = std::fmod((std::atan2(corner.y, corner.x) - start) * dir + 2 * tau, tau);
        // A corner at either end would only add a sliver of a triangle.
        if (s > 1e-5f && s < sweep - 1e-5f) steps.push_back(s);
    }
    steps.push_back(sweep);
    // The corners come in a fixed order, but the fan needs them in sweep order. Half a square
    // filled counterclockwise from the bottom gives 0, 45, 135 and 180 degrees, hence three
    // triangles.
    std::sort(steps.begin(), steps.end());
    glm::vec4 col = color.vec();
    int centre = mesh.addVertex(c, col, uvOf(c));
    int prev = -1;
    for (float s : steps) {
        glm::vec2 p = edgePoint(start + dir * s);
        int v = mesh.addVertex(p, col, uvOf(p));
        if (prev >= 0) mesh.addTriangle(centre, prev, v);
        prev = v;
    }
}

} // namespace bramble
