#include "shooting/ProjectileShooter.h"

namespace bramble {} // namespace bramble
