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

template <class V>
BotHuman::Remembered<V>* BotHuman::recall(std::map<const void*, Remembered<V>>& memory,
                                          const Handle<const Lifetime>& target, bool& fresh) {
    const Lifetime* p = target.get();
    fresh = false;
    if (!p) return nullptr;
    auto [it, added] = memory.try_emplace(p);
    fresh = added || !it->second.who.refersTo(p);
    if (fresh) it->second = {target, V{}};
    return &it->second;
}

bool BotHuman::noticed(const Handle<const Lifetime>& target, double now) {
    if (skill_.reactionMean <= 0 && skill_.reactionSd <= 0) return true;
    bool fresh = false;
    auto* seen = recall(seenAt_, target, fresh);
    if (!seen) return false;
    if (fresh) seen->value = now + drawReaction();
    return now >= seen->value;
}

bool BotHuman::uses(const Handle<const Lifetime>& target, float chance, bool hinted) {
    bool fresh = false;
    auto* use = recall(uses_, target, fresh);
    if (!use) return false;
    if (fresh) use->value = (hinted && drawChance(skill_.readsHints)) || drawChance(chance);
    return use->value;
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
