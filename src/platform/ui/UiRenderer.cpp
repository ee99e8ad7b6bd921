#include "platform/ui/UiRenderer.h"

#include "platform/core/Log.h"
#include "platform/render/ShaderProgram.h"
#include "platform/ui/UiTexture.h"

#include "platform/render/Gl.h"
#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>

namespace bramble {

namespace {

const char* vertexSource = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv0;
layout(location = 2) in vec2 aUv1;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec3 aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vParams;
out vec4 vColor;
flat out vec3 vMode;
void main() {
    vUv = aUv0;
    vParams = aUv1;
    vColor = aColor;
    vMode = aMode;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Pictures multiply their colour; font atlases are distance fields whose edge can be moved out
// (outlines, shadows) and softened, both carried per vertex in the second UV set. Pictures with a
// shading read the second UV set as the place within their element (0..1), so the light falls the
// same across a panel whatever its slicing: a sheen (brighter top, a soft glossy band) or a
// vertical gradient. Both pages are read, and the distance's slope taken, before the vertex's mode
// picks one: derivatives are only defined outside branches that differ between fragments.
const char* fragmentSource = R"(#version 330 core
precision mediump float;
in vec2 vUv;
in vec2 vParams;
in vec4 vColor;
flat in vec3 vMode;
uniform sampler2D uPictures;
uniform sampler2D uGlyphs;
out vec4 fragColor;
void main() {
    vec4 picture = texture(uPictures, vUv);
    float d = texture(uGlyphs, vUv).r;
    float w = max(fwidth(d) * 0.75, 1e-4) + vParams.y;
    if (vMode.x > 0.5) {
        float edge = 0.5 - vParams.x;
        float a = smoothstep(edge - w, edge + w, d);
        fragColor = vec4(vColor.rgb, vColor.a * a);
    } else {
        vec4 c = picture * vColor;
        float strength = vMode.z;
        if (vMode.y > 0.5 && vMode.y < 1.5) {
            float light = 1.0 + strength * (vParams.y - 0.45);
            float band = exp(-pow((vParams.y - 0.78 + (vParams.x - 0.5) * 0.18) / 0.07, 2.0));
            c.rgb = min(c.rgb * light + vec3(band * strength * 0.45), vec3(1.0));
        } else if (vMode.y > 1.5) {
            c.rgb = min(c.rgb * mix(1.0 - strength, 1.0 + strength * 0.4, vParams.y), vec3(1.0));
        }
        fragColor = c;
    }
}
)";

} // namespace

UiRenderer::UiRenderer(std::shared_ptr<GpuResources> resources) : resources_(std::move(resources)) {
    if (resources_) resources_->join(*this);
    makeObjects();
}

void UiRenderer::makeObjects() {
    std::string error;
    program_ = ShaderProgram::build(vertexSource, fragmentSource, "interface shader", error);
    if (!program_) {
        Log::error(error);
        return;
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    auto attrib = [](GLuint i, int n, size_t offset) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, n, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset));
    };
    attrib(0, 2, offsetof(Vertex, position));
    attrib(1, 2, offsetof(Vertex, uv));
    attrib(2, 2, offsetof(Vertex, params));
    attrib(3, 4, offsetof(Vertex, color));
    attrib(4, 3, offsetof(Vertex, mode));
    glBindVertexArray(0);
}

void UiRenderer::dropGpu() {
    if (program_) program_->abandon();
    program_.reset();
    vao_ = vbo_ = ebo_ = 0;
    atlas_.drop();
}

UiRenderer::~UiRenderer() {
    if (resources_) resources_->leave(*this);
    // The window may already be gone at shutdown; then so are its GL objects.
    if (!SDL_GL_GetCurrentContext()) {
        static_cast<void>(program_.release()); // nothing left to delete it from
        return;
    }
    program_.reset();
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ebo_);
    glDeleteVertexArrays(1, &vao_);
}

int UiRenderer::draw(const UiDrawList& list) {
    if (!program_ || list.indices.empty()) return 0;
    // The list's vertices as the shader takes them: picture coordinates moved into the atlas, and
    // each batch's mode and shading written into its vertices (a graphic's vertices are its own).
    vertices_.resize(list.vertices.size());
    for (size_t i = 0; i < list.vertices.size(); ++i) {
        const UiDrawList::Vertex& v = list.vertices[i];
        vertices_[i] = {v.position, v.uv0, v.uv1, v.color, glm::vec3(0)};
    }
    runs_.clear();
    for (const auto& b : list.batches) {
        if (!b.texture || b.indexCount == 0 || size_t(b.firstIndex) + b.indexCount > list.indices.size())
            continue;
        const UiAtlas::Place& at = atlas_.place(*b.texture);
        if (at.page < 0) continue;
        bool sdf = atlas_.distanceField(at.page);
        uint32_t lo = UINT32_MAX, hi = 0;
        for (uint32_t k = b.firstIndex; k < b.firstIndex + b.indexCount; ++k) {
            lo = std::min(lo, list.indices[k]);
            hi = std::max(hi, list.indices[k]);
        }
        if (hi >= vertices_.size()) continue;
        glm::vec3 mode(sdf ? 1.0f : 0.0f, float(int(b.shading.kind)), b.shading.strength);
        for (uint32_t i = lo; i <= hi; ++i) {
            vertices_[i].uv = list.vertices[i].uv0 * at.scale + at.offset;
            vertices_[i].mode = mode;
        }
        Run* run = runs_.empty() ? nullptr : &runs_.back();
        if (run) {
            int want = sdf ? run->glyphs : run->pictures;
            if (run->firstIndex + run->indexCount != b.firstIndex || (want >= 0 && want != at.page))
                run = nullptr;
        }
        if (!run) run = &runs_.emplace_back(Run{-1, -1, b.firstIndex, 0});
        (sdf ? run->glyphs : run->pictures) = at.page;
        run->indexCount += b.indexCount;
    }
    if (runs_.empty()) return 0;

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_->use();
    glUniform2f(program_->uniform("uScreen"), list.screenSize.x, list.screenSize.y);
    glUniform1i(program_->uniform("uPictures"), 0);
    glUniform1i(program_->uniform("uGlyphs"), 1);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.indices.size() * sizeof(uint32_t)),
                 list.indices.data(), GL_STREAM_DRAW);
    int bound[2] = {-1, -1};
    for (const Run& r : runs_) {
        int pages[2] = {r.pictures, r.glyphs};
        for (int unit = 0; unit < 2; ++unit)
            if (pages[unit] >= 0 && pages[unit] != bound[unit]) {
                glActiveTexture(GLenum(GL_TEXTURE0 + unit));
                glBindTexture(GL_TEXTURE_2D, atlas_.pageTexture(pages[unit]));
                bound[unit] = pages[unit];
            }
        glDrawElements(GL_TRIANGLES, GLsizei(r.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(size_t(r.firstIndex) * sizeof(uint32_t)));
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    return int(runs_.size());
}

} // namespace bramble
