#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/Values.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiGeometry.h"
#include "platform/ui/UiMeshBuilder.h"

namespace bramble {

struct UiTexture;
class UiTextureLibrary;

// Something the interface draws: a mesh in its rectangle's own space, one picture, a colour. Custom
// graphics override populateMesh() (and texture()); the interface multiplies in the fade groups.
class UiGraphic : public Component {
  public:
    Color color = Color::white();
    bool raycastTarget = true; // whether the pointer can hit it

    // Fills `mesh` for the rectangle `rect` (in the element's own space); called every frame it draws.
    void buildMesh(UiMeshBuilder& mesh, const UiBox& rect) {
        rect_ = rect;
        mesh.clear();
        populateMesh(mesh);
    }
    const UiBox& rect() const { return rect_; } // as of the last buildMesh
    virtual const UiTexture* texture(UiTextureLibrary& library) const;
    // How the interface shader lights this graphic from its second texture coordinates.
    virtual UiShading shading() const { return {}; }

    // The settings every graphic shares; derived classes call this from their declareSettings.
    template <class T> static void declareGraphicSettings(Settings<T>& s) {
        s.template add<Color>("color", &T::color);
        s.template add<bool>("raycastTarget", &T::raycastTarget);
    }

  protected:
    // Default: one quad over the whole rectangle in `color`.
    virtual void populateMesh(UiMeshBuilder& mesh);
    UiTextureLibrary* library() const; // the world's interface pictures, if the interface is installed

  private:
    UiBox rect_;
};

} // namespace bramble
