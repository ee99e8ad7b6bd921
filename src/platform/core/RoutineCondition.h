#pragma once
#include "platform/core/InlineFunction.h"

namespace bramble {

// What waitUntil() checks: a move-only bool() callable kept inside the wait when its captures fit
// (32 bytes), on the heap otherwise. Every wait carries one, so an empty one must cost nothing to
// make and to drop: a std::function there made each resume several times slower. Pointer alignment
// keeps it one pointer past its storage (40 bytes on a 64-bit phone, 36 in the browser).
using RoutineCondition = InlineFunction<bool(), 32, alignof(void*)>;
static_assert(sizeof(RoutineCondition) == 32 + sizeof(void*));

} // namespace bramble
