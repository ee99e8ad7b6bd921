#pragma once

namespace bramble {

class TypeRegistry;

// Names every game component and data-asset class for scene files; safe to call more than once.
void registerGameTypes(TypeRegistry& r);

} // namespace bramble
