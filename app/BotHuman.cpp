#include "BotHuman.h"

#include <algorithm>

namespace bramble {

double BotHuman::drawReaction() {
    if (skill_.reactionSd <= 0) return skill_.reactionMean;
    // No one reacts in less than a tenth of a second; a slow tail is kept as drawn.
    std::normal_distribution<double> d(skill_.reactionMean, skill_.reactionSd);
    return std::max(0.1, d(rng_));
}

bool BotHuman::drawChance(float p) {
    if (p >= 1) return true;
    if (p <= 0) return false;
    return std::uniform_real_distribution<float>(0, 1)(rng_) < p;
}

bool BotHuman::noticed(const void* target, double now) {
    if (skill_.reactionMean <= 0 && skill_.reactionSd <= 0) return true;
    auto [it, fresh] = seenAt_.try_emplace(target, 0.0);
    if (fresh) it->second = now + drawReaction();
    return now >= it->second;
}

bool BotHuman::uses(const void* target, float chance, bool hinted) {
    auto [it, fresh] = uses_.try_emplace(target, false);
    if (fresh) it->second = (hinted && drawChance(skill_.readsHints)) || drawChance(chance);
    return it->second;
}

glm::vec2 BotHuman::miss(float screenWidth) {
    if (skill_.aimErrorSd <= 0) return glm::vec2(0);
    std::normal_distribution<float> d(0, skill_.aimErrorSd * screenWidth);
    float x = d(rng_);
    return {x, d(rng_)};
}

double BotHuman::tapInterval(double fastest) const {
    return std::max(fastest, 1.0 / double(skill_.tapsPerSecond));
}

void BotHuman::forget() {
    seenAt_.clear();
    uses_.clear();
}

} // namespace bramble
