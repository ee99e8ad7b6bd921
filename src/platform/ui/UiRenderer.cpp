#include "platform/ui/UiRenderer.h"

#include "platform/core/Log.h"
#include "platform/render/MipChain.h"
#include "platform/render/ShaderProgram.h"
#include "platform/ui/UiTexture.h"

#include "platform/render/Gl.h"
#include <SDL.h>

#include <cstddef>

namespace bramble {

namespace {

const char* vertexSource = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv0;
layout(location = 2) in vec2 aUv1;
layout(location = 3) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vParams;
out vec4 vColor;
void main() {
    vUv = aUv0;
    vParams = aUv1;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Pictures multiply their colour; font atlases are distance fields whose edge can be moved out
// (outlines, shadows) and softened, both carried per vertex in the second UV set. Pictures with a
// shading read the second UV set as the place within their element (0..1), so the light falls the
// same across a panel whatever its slicing: a sheen (brighter top, a soft glossy band) or a
// vertical gradient.
const char* fragmentSource = R"(#version 330 core
precision mediump float;
in vec2 vUv;
in vec2 vParams;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uDistanceField;
uniform int uShading;
uniform float uStrength;
out vec4 fragColor;
void main() {
    if (uDistanceField == 1) {
        float d = texture(uTexture, vUv).r;
        float edge = 0.5 - vParams.x;
        float w = max(fwidth(d) * 0.75, 1e-4) + vParams.y;
        float a = smoothstep(edge - w, edge + w, d);
        fragColor = vec4(vColor.rgb, vColor.a * a);
    } else {
        vec4 c = texture(uTexture, vUv) * vColor;
        if (uShading == 1) {
            float light = 1.0 + uStrength * (vParams.y - 0.45);
            float band = exp(-pow((vParams.y - 0.78 + (vParams.x - 0.5) * 0.18) / 0.07, 2.0));
            c.rgb = min(c.rgb * light + vec3(band * uStrength * 0.45), vec3(1.0));
        } else if (uShading == 2) {
            c.rgb = min(c.rgb * mix(1.0 - uStrength, 1.0 + uStrength * 0.4, vParams.y), vec3(1.0));
        }
        fragColor = c;
    }
}
)";

} // namespace

UiRenderer::UiRenderer() {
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
    using V = UiDrawList::Vertex;
    auto attrib = [](GLuint i, int n, size_t offset) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, n, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<const void*>(offset));
    };
    attrib(0, 2, offsetof(V, position));
    attrib(1, 2, offsetof(V, uv0));
    attrib(2, 2, offsetof(V, uv1));
    attrib(3, 4, offsetof(V, color));
    glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
    // The window may already be gone at shutdown; then so are its GL objects.
    if (!SDL_GL_GetCurrentContext()) {
        static_cast<void>(program_.release()); // nothing left to delete it from
        return;
    }
    for (auto& [t, id] : textures_)
        glDeleteTextures(1, &id);
    program_.reset();
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ebo_);
    glDeleteVertexArrays(1, &vao_);
}

unsigned UiRenderer::textureFor(const UiTexture& t) {
    if (auto it = textures_.find(t.id); it != textures_.end()) return it->second;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Distance fields are read from level 0 alone (GL_LINEAR): smaller levels would go unused.
    MipChain::upload(t.width, t.height, t.channels == 1 ? 1 : 4, t.pixels.data(), !t.distanceField);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    t.distanceField ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    textures_[t.id] = id;
    return id;
}

int UiRenderer::draw(const UiDrawList& list) {
    if (!program_ || list.indices.empty()) return 0;
    int calls = 0;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_->use();
    glUniform2f(program_->uniform("uScreen"), list.screenSize.x, list.screenSize.y);
    glUniform1i(program_->uniform("uTexture"), 0);
    int distanceField = program_->uniform("uDistanceField"), shading = program_->uniform("uShading"),
        strength = program_->uniform("uStrength");
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices.size() * sizeof(UiDrawList::Vertex)),
                 list.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.indices.size() * sizeof(uint32_t)),
                 list.indices.data(), GL_STREAM_DRAW);
    for (auto& b : list.batches) {
        if (!b.texture || b.indexCount == 0) continue;
        glBindTexture(GL_TEXTURE_2D, textureFor(*b.texture));
        glUniform1i(distanceField, b.texture->distanceField ? 1 : 0);
        glUniform1i(shading, int(b.shading.kind));
        glUniform1f(strength, b.shading.strength);
        glDrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(size_t(b.firstIndex) * sizeof(uint32_t)));
        ++calls;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    return calls;
}

} // namespace bramble
