#include "platform/render/GpuCache.h"

#include "platform/core/Log.h"

#include "platform/render/Gl.h"
#include "platform/render/MipChain.h"

#include <algorithm>
#include <cstddef>

namespace bramble {

GpuCache::~GpuCache() {
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    for (auto& [k, t] : textures_)
        glDeleteTextures(1, &t.id);
}

void GpuCache::drop() {
    meshes_.clear();
    textures_.clear();
    for (auto& [name, p] : programs_)
        if (p) p->abandon();
    programs_.clear();
}

size_t GpuCache::cpuBytesKept() const {
    size_t bytes = 0;
    for (const auto& [k, m] : meshes_)
        if (auto src = m.source.lock())
            bytes += src->vertices.size() * sizeof(MeshVertex) + src->indices.size() * sizeof(uint32_t);
    for (const auto& [k, t] : textures_)
        if (auto src = t.source.lock()) bytes += src->pixels.size();
    return bytes;
}

const GpuCache::GpuMesh& GpuCache::mesh(const MeshRef& m) {
    GpuMesh& g = meshes_[m.get()];
    // A new mesh may sit where a dead one was: the weak source tells them apart.
    bool same = !g.source.expired() && g.source.lock() == m;
    if (g.vao && same && g.version == m->version) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    g.source = m;
    g.version = m->version;
    g.indexCount = int(m->indices.size());
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m->vertices.size() * sizeof(MeshVertex)), m->vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m->indices.size() * sizeof(uint32_t)), m->indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          (void*)offsetof(MeshVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, uv));
    // Per copy: the model matrix (3..6), the colour (7) and the emission (8).
    for (int i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(GLuint(3 + i));
        glVertexAttribDivisor(GLuint(3 + i), 1);
    }
    glBindVertexArray(0);
    return g;
}

unsigned GpuCache::texture(const TextureRef& in) {
    const TextureRef& t = in ? in : white_;
    GpuTexture& g = textures_[t.get()];
    bool same = !g.source.expired() && g.source.lock() == t;
    if (g.id && same && g.version == t->version) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    g.source = t;
    g.version = t->version;
    glBindTexture(GL_TEXTURE_2D, g.id);
    // Pictures are stored top-down; GL's first row is the bottom one.
    std::vector<unsigned char> flipped(t->pixels.size());
    size_t stride = size_t(t->width) * 4;
    for (int y = 0; y < t->height; ++y)
        std::copy_n(t->pixels.begin() + long(size_t(y) * stride), stride,
                    flipped.begin() + long(size_t(t->height - 1 - y) * stride));
    MipChain::upload(t->width, t->height, 4, flipped.data(), true);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return g.id;
}

ShaderProgram* GpuCache::program(const std::string& name) {
    auto it = programs_.find(name);
    if (it != programs_.end()) return it->second.get();
    std::string error;
    auto p = ShaderProgram::load(dir_, name, error);
    if (!p) Log::error(error);
    // A failed load is stored as null too, so later calls find it and neither retry nor log again.
    return (programs_[name] = std::move(p)).get();
}

// Looks only at whether the source is gone, not at when an entry was last used. The white texture
// stays, as white_ holds on to it.
void GpuCache::prune() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            it = meshes_.erase(it);
        } else
            ++it;
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else
            ++it;
    }
}

} // namespace bramble
