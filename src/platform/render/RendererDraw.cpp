// The draw calls of a frame: the shadow map, the sky, the batches, then lines and particles.
#include "platform/render/Renderer.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/RendererFrame.h"

#include "platform/render/Gl.h"
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

namespace bramble {

namespace {
constexpr int kShadowUnit = 7;
} // namespace

void Renderer::renderShadows(Frame& f) {
    if (!f.shadows || shadowDrawn_.empty()) {
        f.shadows = false;
        return;
    }
    ShaderProgram* p = gpu_.program("Shadow");
    if (!p) {
        f.shadows = false;
        return;
    }
    int size = std::clamp(shadowMapSize, 256, 4096);
    if (!shadowFbo_ || shadowTexSize_ != size) {
        if (!shadowTex_) glGenTextures(1, &shadowTex_);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::error("renderer: the shadow map framebuffer is incomplete; shadows are off");
            shadowMapSize = 0;
        }
        shadowTexSize_ = size;
    }

    // Fit a light-space box around the part of the view that gets shadows: the bounding sphere of
    // the frustum slice up to shadowDistance, snapped to whole texels so that edges don't crawl.
    glm::mat4 invView = glm::inverse(f.view);
    float tanY = 1.0f / f.proj[1][1], tanX = 1.0f / f.proj[0][0];
    glm::vec3 corners[8];
    int k = 0;
    for (float d : {0.1f, f.shadowDistance})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
                corners[k++] = glm::vec3(invView * glm::vec4(sx * tanX * d, sy * tanY * d, d, 1));
    glm::vec3 centre(0);
    for (auto& c : corners)
        centre += c / 8.0f;
    float radius = 0;
    for (auto& c : corners)
        radius = std::max(radius, glm::length(c - centre));
    radius = std::ceil(radius);
    glm::vec3 up = std::fabs(f.lightDir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAtLH(glm::vec3(0), f.lightDir, up);
    float texel = 2 * radius / float(size);
    glm::vec3 lc = glm::vec3(lightView * glm::vec4(centre, 1));
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    float back = 60; // casters behind the view towards the sun
    glm::mat4 lightProj = glm::orthoLH_NO(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius,
                                          lc.z - radius - back, lc.z + radius);
    f.lightViewProj = lightProj * lightView;
    f.shadowTexel = texel;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, size, size);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE); // leaves and petals are open surfaces
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    p->use();
    glUniformMatrix4fv(p->uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(f.lightViewProj));
    for (Batch* b : shadowDrawn_) {
        const auto& g = gpu_.mesh(b->mesh);
        glBindVertexArray(g.vao);
        bindInstances(*b);
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b->count));
        stats_.drawCalls++;
        stats_.shadowDrawCalls++;
        stats_.triangles += int64_t(g.indexCount / 3) * b->count;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::setFrameUniforms(ShaderProgram& p, const Frame& f) {
    if (p.frameStamp == frame_) return;
    p.frameStamp = frame_;
    glUniformMatrix4fv(p.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(f.viewProj));
    glUniform3fv(p.uniform("uCameraPos"), 1, glm::value_ptr(f.cameraPos));
    glUniform3fv(p.uniform("uLightDir"), 1, glm::value_ptr(f.lightDir));
    glUniform3fv(p.uniform("uLightColor"), 1, glm::value_ptr(f.lightColor));
    glUniform3fv(p.uniform("uAmbientSky"), 1, glm::value_ptr(f.ambientSky));
    glUniform3fv(p.uniform("uAmbientGround"), 1, glm::value_ptr(f.ambientGround));
    glUniform1f(p.uniform("uShadowStrength"), f.shadows ? f.shadowStrength : 0.0f);
    glUniformMatrix4fv(p.uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(f.lightViewProj));
    glUniform1i(p.uniform("uShadowMap"), kShadowUnit);
    float t = 1.0f / float(std::max(shadowTexSize_, 1));
    glUniform2f(p.uniform("uShadowTexel"), t, t);
    glUniform1f(p.uniform("uShadowNormalBias"), f.shadowTexel * 1.5f);
    glUniform3fv(p.uniform("uFogColor"), 1, glm::value_ptr(f.skyHorizon));
    glUniform3fv(p.uniform("uFog"), 1, glm::value_ptr(f.fog));
}

void Renderer::applyMaterial(ShaderProgram& p, const Material& m) {
    // Every batch starts from the shaders' defaults, then takes the material's properties.
    glUniform4f(p.uniform("_Color"), 1, 1, 1, 1);
    glUniform4f(p.uniform("_EmissionColor"), 0, 0, 0, 0);
    glUniform4f(p.uniform("_Offset"), 0, 0, 0, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gpu_.texture(nullptr));
    glUniform1i(p.uniform("_MainTex"), 0);
    int unit = 1;
    for (auto& [name, prop] : m.properties()) {
        int loc = p.uniform(name);
        if (loc < 0) continue;
        switch (prop.kind) {
        case Material::Kind::Color:
        case Material::Kind::Vector:
            glUniform4fv(loc, 1, glm::value_ptr(prop.value));
            break;
        case Material::Kind::Float:
            glUniform1f(loc, prop.value.x);
            break;
        case Material::Kind::Texture: {
            int u = name == "_MainTex" ? 0 : unit++;
            if (u >= kShadowUnit) break;
            glActiveTexture(GLenum(GL_TEXTURE0 + u));
            glBindTexture(GL_TEXTURE_2D, gpu_.texture(prop.texture));
            glUniform1i(loc, u);
            break;
        }
        }
    }
}

void Renderer::drawSky(Frame& f) {
    ShaderProgram* p = gpu_.program("Sky");
    if (!p) return;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    p->use();
    glm::mat4 inv = glm::inverse(f.viewProj);
    glUniformMatrix4fv(p->uniform("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(p->uniform("uCameraPos"), 1, glm::value_ptr(f.cameraPos));
    glUniform3fv(p->uniform("uSkyTop"), 1, glm::value_ptr(f.skyTop));
    glUniform3fv(p->uniform("uSkyHorizon"), 1, glm::value_ptr(f.skyHorizon));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats_.drawCalls++;
    stats_.triangles += 1;
    glDepthMask(GL_TRUE);
}

void Renderer::drawBatches(Frame& f, bool transparent) {
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    glActiveTexture(GLenum(GL_TEXTURE0 + kShadowUnit));
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    // Blended batches go far to near (by their first copy), so that nearer glass covers farther.
    order_.clear();
    for (Batch* b : drawn_)
        if (b->material->transparent == transparent) order_.push_back(b);
    if (transparent) {
        auto dist = [&](const Batch* b) { return glm::length(glm::vec3(b->first().model[3]) - f.cameraPos); };
        std::stable_sort(order_.begin(), order_.end(),
                         [&](const Batch* a, const Batch* b) { return dist(a) > dist(b); });
    }
    for (Batch* batch : order_) {
        Batch& b = *batch;
        ShaderProgram* p = gpu_.program(b.material->shader);
        if (!p) p = gpu_.program("Lit");
        if (!p) continue;
        p->use();
        setFrameUniforms(*p, f);
        applyMaterial(*p, *b.material);
        glUniform1f(p->uniform("uReceiveShadows"), b.receiveShadows && f.shadows ? 1.0f : 0.0f);
        if (b.material->twoSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        const auto& g = gpu_.mesh(b.mesh);
        glBindVertexArray(g.vao);
        bindInstances(b);
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b.count));
        stats_.drawCalls++;
        stats_.meshDrawCalls++;
        stats_.instances += int(b.count);
        stats_.triangles += int64_t(g.indexCount / 3) * b.count;
    }
    glDepthMask(GL_TRUE);
}

void Renderer::drawDynamic(Frame& f, const Camera& cam) {
    auto* rw = renderWorld_;
    if (!rw) return;
    std::vector<ColorVertex> verts;
    glm::vec3 camPos = f.cameraPos;
    std::vector<LineRenderer::Vertex> ribbon;
    for (LineRenderer* l : rw->lines())
        l->appendRibbon(camPos, ribbon);
    verts.reserve(ribbon.size());
    for (const auto& v : ribbon)
        verts.push_back({v.position, v.color});
    glm::vec3 right = glm::vec3(glm::inverse(f.view)[0]), up = glm::vec3(glm::inverse(f.view)[1]);
    for (ParticleSystem* ps : rw->particleSystems())
        for (auto& p : ps->particles()) {
            float h = ps->sizeOf(p) * 0.5f;
            if (h <= 0) continue;
            glm::vec4 col = ps->colorOf(p).vec();
            // A diamond reads as a low-poly spark and costs two triangles.
            glm::vec3 a = p.position - up * h, b = p.position + right * h, c = p.position + up * h,
                      d = p.position - right * h;
            verts.insert(verts.end(), {{a, col}, {b, col}, {c, col}, {a, col}, {c, col}, {d, col}});
        }
    (void)cam;
    if (verts.empty()) return;
    ShaderProgram* p = gpu_.program("Color");
    if (!p) return;
    p->use();
    setFrameUniforms(*p, f);
    glUniform4f(p->uniform("_Color"), 1, 1, 1, 1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(dynamicVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
    size_t bytes = verts.size() * sizeof(ColorVertex);
    if (bytes > dynamicCapacity_) dynamicCapacity_ = std::max(bytes, dynamicCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(dynamicCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), verts.data());
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts.size()));
    stats_.drawCalls++;
    stats_.triangles += int64_t(verts.size() / 3);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

} // namespace bramble
