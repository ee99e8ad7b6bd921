/*
 * Provides what a graphic draws when it overrides nothing: the library's "white" picture on one
 * quad, tinted by its colour.
 */
#include "platform/ui/UiGraphic.h"

#include "platform/core/World.h"
#include "platform/ui/InterfaceSystem.h"
#include "platform/ui/UiTextureLibrary.h"

namespace bramble {

const UiTexture* UiGraphic::texture(UiTextureLibrary& library) const {
    return library.get("white");
}

void UiGraphic::populateMesh(UiMeshBuilder& mesh) {
    mesh.addRect(rect().min, rect().max, glm::vec2(0), glm::vec2(1), color.vec());
}

// Null when the world has no InterfaceSystem, so callers must check.
UiTextureLibrary* UiGraphic::library() const {
    auto* ui = world().system<InterfaceSystem>();
    return ui ? &ui->textures() : nullptr;
}

} // namespace bramble
