/*
 * Draws a picture as a nine-part grid whose corners keep their size while the edges and centre
 * stretch, and gives each vertex a second UV that runs from 0 to 1 across the whole rectangle.
 * Anything that isn't a sliced picture with a border goes to the base Image instead. For the rest,
 * four grid lines per axis are worked out for position, picture UV and rectangle UV, and
 * neighbouring lines are then paired into quads.
 */
#include "ui/Image2.h"

#include "platform/ui/UiTextureLibrary.h"

#include <cmath>

namespace bramble::UI {

// Shared by all Image2 objects. Entry k holds the k-th vertical line in x and the k-th horizontal
// line in y, not a corner point. Each mesh build refills them before reading, so two builds must
// not overlap.
std::array<glm::vec2, 4> Image2::s_VertScratch;
std::array<glm::vec2, 4> Image2::s_UVScratch;
std::array<glm::vec2, 4> Image2::s_UV2Scratch;

UiShading Image2::shading() const {
    return {UiShading::Kind(int(shadingKind)), shadingStrength};
}

// Slicing needs a loaded texture as well as the Sliced type; an empty picture name or a failed
// lookup falls back to the base drawing.
void Image2::populateMesh(UiMeshBuilder& mesh) {
    UiTextureLibrary* lib = library();
    const UiTexture* t = lib && !picture.empty() ? lib->get(picture) : nullptr;
    if (!t || type != Type::Sliced) {
        Image::populateMesh(mesh);
        return;
    }
    GenerateSlicedSprite(mesh);
}

void Image2::GenerateSlicedSprite(UiMeshBuilder& toFill) {
    UiTextureLibrary* lib = library();
    const UiTexture* t = lib && !picture.empty() ? lib->get(picture) : nullptr;
    // The picture's border in its pixels (this image's own border overrides it).
    glm::vec4 pictureBorder = border != glm::vec4(0) ? border : (t ? t->border : glm::vec4(0));
    // Without a border there is nothing to slice.
    if (pictureBorder == glm::vec4(0)) {
        Image::populateMesh(toFill);
        return;
    }
    // A picture is a whole texture here: the outer rectangle is all of it and there is no padding.
    glm::vec2 texSize =
        t && t->width > 0 && t->height > 0 ? glm::vec2(float(t->width), float(t->height)) : glm::vec2(1);
    glm::vec4 outer(0, 0, 1, 1);
    // Borders are ordered left, bottom, right, top. A 20 pixel border all round a 100 pixel square
    // picture puts the inner lines at 0.2 and 0.8.
    glm::vec4 inner(pictureBorder.x / texSize.x, pictureBorder.y / texSize.y, 1 - pictureBorder.z / texSize.x,
                    1 - pictureBorder.w / texSize.y);
    glm::vec4 padding(0);

    // Interface rectangles are not snapped to screen pixels: the adjusted rectangle is the rectangle.
    UiBox adjusted = rect();
    glm::vec2 size = adjusted.size();
    // Only the drawn borders are scaled and fitted; the UV lines above keep the picture's own
    // border, so the same part of the picture fills a larger or smaller corner.
    glm::vec4 b = GetAdjustedBorders(pictureBorder * borderScale, adjusted);
    glm::vec4 p = padding * borderScale;

    // For a width of 200 and side borders of 20, the x lines are 0, 20, 180 and 200 before the
    // rectangle's own corner is added.
    s_VertScratch[0] = {p.x, p.y};
    s_VertScratch[3] = {size.x - p.z, size.y - p.w};
    s_VertScratch[1] = {b.x, b.y};
    s_VertScratch[2] = {size.x - b.z, size.y - b.w};
    for (auto& v : s_VertScratch)
        v += adjusted.min;

    s_UVScratch[0] = {outer.x, outer.y};
    s_UVScratch[1] = {inner.x, inner.y};
    s_UVScratch[2] = {inner.z, inner.w};
    s_UVScratch[3] = {outer.z, outer.w};

    // The place within the padded rectangle. On an axis of no extent every line but the first
    // counts as the far edge, so the corners still read (0, 0) and (1, 1).
    glm::vec2 extent = s_VertScratch[3] - s_VertScratch[0];
    // Continuing that example, the second UV's x lines are 0, 0.1, 0.9 and 1.
    s_UV2Scratch[0] = glm::vec2(0);
    for (int k = 1; k < 4; ++k)
        for (int axis = 0; axis < 2; ++axis)
            s_UV2Scratch[size_t(k)][axis] =
                extent[axis] != 0 ? (s_VertScratch[size_t(k)][axis] - s_VertScratch[0][axis]) / extent[axis]
                                  : 1;

    toFill.clear();
    // Clamped first because a channel outside 0 to 1 would not fit in a byte.
    glm::vec4 c = glm::clamp(color.vec(), glm::vec4(0), glm::vec4(1));
    glm::u8vec4 color32(std::lround(c.r * 255), std::lround(c.g * 255), std::lround(c.b * 255),
                        std::lround(c.a * 255));
    for (size_t x = 0; x < 3; ++x) {
        size_t x2 = x + 1;
        for (size_t y = 0; y < 3; ++y) {
            // Without the centre, eight quads remain and form a frame.
            if (!fillCenter && x == 1 && y == 1) continue;
            size_t y2 = y + 1;
            AddQuad(toFill, {s_VertScratch[x].x, s_VertScratch[y].y},
                    {s_VertScratch[x2].x, s_VertScratch[y2].y}, color32, {s_UVScratch[x].x, s_UVScratch[y].y},
                    {s_UVScratch[x2].x, s_UVScratch[y2].y}, {s_UV2Scratch[x].x, s_UV2Scratch[y].y},
                    {s_UV2Scratch[x2].x, s_UV2Scratch[y2].y});
        }
    }
}

// Takes the borders by value and returns them fitted to the rectangle, each axis on its own.
glm::vec4 Image2::GetAdjustedBorders(glm::vec4 borders, const UiBox& adjustedRect) const {
    glm::vec2 own = rect().size(), adjusted = adjustedRect.size();
    for (int axis = 0; axis < 2; ++axis) {
        float& low = borders[axis];      // left or bottom
        float& high = borders[axis + 2]; // right or top
        if (own[axis] != 0) {
            float ratio = adjusted[axis] / own[axis];
            low *= ratio;
            high *= ratio;
        }
        float sum = low + high;
        // Borders wider than the rectangle would cross. Two of 20 in a width of 30 are scaled by
        // 30 / 40 to 15 each, leaving a middle of no width.
        if (sum != 0 && adjusted[axis] < sum) {
            float ratio = adjusted[axis] / sum;
            low *= ratio;
            high *= ratio;
        }
    }
    return borders;
}

// Goes round the corners from the minimum one: up, across, then down. The three coordinate sets
// must keep the same corner order, or the picture would twist.
void Image2::AddQuad(UiMeshBuilder& vertexHelper, glm::vec2 posMin, glm::vec2 posMax, glm::u8vec4 color,
                     glm::vec2 uvMin, glm::vec2 uvMax, glm::vec2 uv2Min, glm::vec2 uv2Max) {
    // Back to floats for the vertex, now in steps of 1/255.
    glm::vec4 c = glm::vec4(color) / 255.0f;
    auto vertex = [&](glm::vec2 pos, glm::vec2 uv, glm::vec2 uv2) {
        UiVertex v;
        v.position = glm::vec3(pos, 0);
        v.color = c;
        v.uv0 = uv;
        v.uv1 = uv2;
        v.normal = {0, 0, 1};
        v.tangent = glm::vec4(0);
        return v;
    };
    const UiVertex quad[4] = {vertex(posMin, uvMin, uv2Min),
                              vertex({posMin.x, posMax.y}, {uvMin.x, uvMax.y}, {uv2Min.x, uv2Max.y}),
                              vertex(posMax, uvMax, uv2Max),
                              vertex({posMax.x, posMin.y}, {uvMax.x, uvMin.y}, {uv2Max.x, uv2Min.y})};
    vertexHelper.addQuad(quad);
}

} // namespace bramble::UI
