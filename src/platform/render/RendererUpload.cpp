// The batches' copies to their GPU buffers: only what changed, and only what is in view.
#include "platform/render/Renderer.h"

#include "platform/render/Gl.h"

#include <algorithm>

namespace bramble {

void Renderer::uploadInstances() {
    for (auto* list : {&drawn_, &shadowDrawn_})
        for (Batch* b : *list) {
            glBindBuffer(GL_ARRAY_BUFFER, b->vbo);
            if (b->count > b->capacity) {
                b->capacity = std::max<size_t>(b->count, b->capacity * 2);
                glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(b->capacity * sizeof(Instance)), nullptr,
                             GL_DYNAMIC_DRAW);
                b->dirtyFrom = 0;
                b->dirtyTo = b->shown;
            }
            // Copies past the boundary are not on the GPU: they are written when they come in.
            size_t to = std::min<size_t>(b->dirtyTo, b->shown);
            if (b->dirtyFrom < to) {
                glBufferSubData(GL_ARRAY_BUFFER, GLintptr(b->dirtyFrom * sizeof(Instance)),
                                GLsizeiptr((to - b->dirtyFrom) * sizeof(Instance)),
                                b->instances.data() + b->dirtyFrom);
                stats_.uploadedInstances += int(to - b->dirtyFrom);
            }
            if (!b->extra.empty()) {
                glBufferSubData(GL_ARRAY_BUFFER, GLintptr(b->shown * sizeof(Instance)),
                                GLsizeiptr(b->extra.size() * sizeof(Instance)), b->extra.data());
                stats_.uploadedInstances += int(b->extra.size());
            }
            b->dirtyFrom = SIZE_MAX;
            b->dirtyTo = 0;
        }
}

void Renderer::bindInstances(const Batch& b) {
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    for (int i = 0; i < 6; ++i) // the model's columns, the colour, the emission
        glVertexAttribPointer(GLuint(3 + i), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              (void*)(size_t(i) * sizeof(glm::vec4)));
}

} // namespace bramble
