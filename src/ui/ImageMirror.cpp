/*
 * Copies the source image's picture and fill onto the image beside it; an empty source picture
 * leaves the last one standing.
 */
#include "ui/ImageMirror.h"

#include "platform/core/SceneObject.h"

#include <algorithm>

namespace bramble {

void ImageMirror::copy() {
    const Image* from = source.get();
    Image* to = object().getComponent<Image>();
    if (!from || !to || from == to) return;
    if (copyPicture && !from->picture.empty()) to->picture = from->picture;
    if (copyFill) to->fillAmount = std::clamp(from->fillAmount, 0.0f, 1.0f);
}

} // namespace bramble
