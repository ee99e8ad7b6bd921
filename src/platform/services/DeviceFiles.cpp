#include "platform/services/DeviceFiles.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace bramble {

void flushFilesToDevice() {
#ifdef __EMSCRIPTEN__
    // The page's loader (app/web/pre.js) mounted the folder and queues the copies.
    EM_ASM({
        if (Module.brambleFlushFiles) Module.brambleFlushFiles();
    });
#endif
}

} // namespace bramble
