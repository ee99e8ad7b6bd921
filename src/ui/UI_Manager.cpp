#include "ui/UI_Manager.h"

namespace bramble {

void UI_Manager::ShowBonusOffer() {}
void UI_Manager::HideStartButtons(bool) {}
Routine UI_Manager::LevelClearUI() {
    co_return;
}

} // namespace bramble
