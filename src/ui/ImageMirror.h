#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Image.h"

namespace bramble {

// Shows what another image shows: its picture and its fill amount (kept in 0..1). Lets a second
// place in the interface (the level tab) carry the bonus plant and its progress without the
// interface code knowing about it.
class ImageMirror : public Component {
    BRAMBLE_COMPONENT(ImageMirror)

  public:
    Handle<Image> source;
    bool copyPicture = true;
    bool copyFill = true;

    static void declareSettings(Settings<ImageMirror>& s) {
        s.add("source", &ImageMirror::source);
        s.add("copyPicture", &ImageMirror::copyPicture);
        s.add("copyFill", &ImageMirror::copyFill);
    }

  protected:
    void onStart() override { copy(); }
    void onUpdate() override { copy(); }

  private:
    void copy();
};

} // namespace bramble
