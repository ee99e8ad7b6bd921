#include "ads/ADController.h"

namespace bramble {

void ADController::CreateBanner() {}

} // namespace bramble
