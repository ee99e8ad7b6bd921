#pragma once
#include "platform/services/KeyValueStore.h"

#include <span>

namespace bramble {

// The kind of every key the game keeps in the store, declared once (docs/progress.md). The app hands
// it to the device store, which reads a key held as another kind as corrupt instead of as 0.
std::span<const KeyKind> progressKeyKinds();

} // namespace bramble
