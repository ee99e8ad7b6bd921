#include "platform/render/SafeArea.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace {

// Top, right, bottom, left, in CSS pixels, which are SDL's window pixels in a page.
EM_JS(void, web_safe_insets, (float* out), {
    const probe = document.getElementById("safe-area-probe");
    const s = probe ? getComputedStyle(probe) : null;
    const sides = [ "paddingTop", "paddingRight", "paddingBottom", "paddingLeft" ];
    for (let i = 0; i < 4; ++i)
        HEAPF32[(out >> 2) + i] = s ? (parseFloat(s[sides[i]]) || 0) : 0;
});

} // namespace
#endif

namespace bramble {

EdgeInsets deviceSafeInsets() {
#ifdef __EMSCRIPTEN__
    float v[4] = {0, 0, 0, 0};
    web_safe_insets(v);
    return {v[0], v[1], v[2], v[3]};
#else
    return {};
#endif
}

} // namespace bramble
