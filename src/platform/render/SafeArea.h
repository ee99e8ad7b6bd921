#pragma once
#include "platform/core/EdgeInsets.h"

namespace bramble {

// The device's safe-area insets in window pixels. In a page they are the CSS padding of the
// element `safe-area-probe`, which the page sets to the browser's env(safe-area-inset-*); SDL 2
// reports none on the desktop, so there they are zero.
EdgeInsets deviceSafeInsets();

} // namespace bramble
