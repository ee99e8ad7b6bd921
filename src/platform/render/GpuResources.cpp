#include "platform/render/GpuResources.h"

#include <algorithm>
#include <cassert>

namespace bramble {

void GpuResources::join(Owner& o) {
    assert(std::find(owners_.begin(), owners_.end(), &o) == owners_.end());
    owners_.push_back(&o);
}

void GpuResources::leave(Owner& o) {
    std::erase(owners_, &o);
}

void GpuResources::drop() {
    for (Owner* o : owners_)
        o->dropGpu();
}

void GpuResources::rebuild() {
    for (Owner* o : owners_)
        o->rebuildGpu();
}

size_t GpuResources::cpuBytesKept() const {
    size_t bytes = 0;
    for (const Owner* o : owners_)
        bytes += o->cpuBytesKept();
    return bytes;
}

} // namespace bramble
