#include "enemies/CoinBox.h"

#include "enemies/Onboarding.h"
#include "game/GameSession.h"
#include "platform/render/ParticleSystem.h"
#include "ui/UI_Manager.h"

namespace bramble {

void CoinBox::onStart() {
    if (SceneObject* coins = coinParticles.get()) coins->setActive(true);
    startRoutine(GiveCoins());
    if (SceneObject* hint = onBoarding.get())
        if (onboardingHintsShown()) hint->setActive(false);
}

Routine CoinBox::GiveCoins() {
    if (ParticleSystem* spark = sparkPS.get()) spark->stop();
    co_await waitSeconds(1.0);
    GameSession* gs = GameSession::Instance.get();
    if (UI_Manager* ui = gs ? gs->uiManager.get() : nullptr) {
        int before = gs->cash;
        ui->PayFromBox(reward, object().position());
        gs->HoldUntilWon(gs->cash - before);
    }
}

} // namespace bramble
