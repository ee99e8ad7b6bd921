/*
 * Plays an object's clips when its parameters change. The setters store the value and call play(),
 * which picks the matching AnimatorClip components; playClip() then turns each into a tween or a
 * sequence. rests_ remembers where each channel stood before its first clip, so that returning
 * clips have a fixed goal, and running_ holds the ids needed to stop a clip when another takes its
 * channel or the animator is destroyed.
 */
#include "platform/tween/Animator.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/tween/AnimatorClip.h"
#include "platform/tween/TweenSystem.h"

#include <algorithm>

namespace bramble {

void AnimatorClip::declareSettings(Settings<AnimatorClip>& s) {
    s.add("parameter", &AnimatorClip::parameter);
    s.add("when", &AnimatorClip::when, {"Trigger", "Int", "Bool", "Start"});
    s.add("value", &AnimatorClip::value);
    s.add("target", &AnimatorClip::target);
    s.add("child", &AnimatorClip::child);
    s.add("channel", &AnimatorClip::channel, {"LocalPosition", "LocalRotation", "LocalScale"});
    s.add("to", &AnimatorClip::to);
    s.add("duration", &AnimatorClip::duration);
    s.add("ease", &AnimatorClip::ease, easeNames());
    s.add("returning", &AnimatorClip::returning);
    s.add("useRealTime", &AnimatorClip::useRealTime);
    s.add("loops", &AnimatorClip::loops);
}

void Animator::onStart() {
    play(int(AnimatorClip::When::Start), "", 0);
}

void Animator::setInteger(const std::string& name, int value) {
    // A parameter never set counts as 0, so a first call with 0 stores it but plays nothing, while
    // a first call with 3 plays the clips for 3. setBool() treats false the same way.
    auto [it, added] = ints_.try_emplace(name, 0);
    if (!added && it->second == value) return;
    bool changed = it->second != value;
    it->second = value;
    // The value is stored even if the animator is inactive and play() refuses; the change isn't
    // played later, since setting the same value again returns early.
    if (changed) play(int(AnimatorClip::When::Int), name, value);
}

int Animator::getInteger(const std::string& name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
}

void Animator::setBool(const std::string& name, bool value) {
    auto [it, added] = bools_.try_emplace(name, false);
    if (it->second == value) return;
    it->second = value;
    play(int(AnimatorClip::When::Bool), name, value ? 1 : 0);
}

bool Animator::getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::setTrigger(const std::string& name) {
    triggers_.insert(name);
    // With no matching clip, or an inactive animator, the trigger stays set, and calling
    // setTrigger() again makes another attempt.
    if (play(int(AnimatorClip::When::Trigger), name, 0)) triggers_.erase(name); // used up
}

void Animator::resetTrigger(const std::string& name) {
    triggers_.erase(name);
}

bool Animator::isTriggerSet(const std::string& name) const {
    return triggers_.contains(name);
}

bool Animator::play(int when, const std::string& name, int value) {
    if (!activeAndEnabled()) return false;
    bool any = false;
    for (AnimatorClip* clip : object().getComponents<AnimatorClip>()) {
        if (!clip->enabled() || int(clip->when) != when) continue;
        if (clip->when == AnimatorClip::When::Start) {
            // Start clips ignore name and value and don't count towards the result, which
            // onStart() doesn't use.
            playClip(*clip);
            continue;
        }
        if (clip->parameter != name) continue;
        if (clip->when != AnimatorClip::When::Trigger && clip->value != value) continue;
        playClip(*clip);
        // Counts a match, not a movement: a clip whose child isn't found still uses up its
        // trigger.
        any = true;
    }
    return any;
}

const Animator::Rest& Animator::restOf(SceneObject& obj, int channel) {
    // Drops entries whose object is gone, so the list doesn't grow with objects that come and go.
    std::erase_if(rests_, [](const Rest& r) { return !r.object; });
    for (auto& r : rests_)
        if (r.channel == channel && r.object.refersTo(&obj)) return r;
    // Recorded once per object and channel, and not refreshed if the object is moved later. All
    // three values are stored, but only the one for this channel is used. The reference lasts
    // until the next call, which may move the vector's elements.
    return rests_.emplace_back(
        Rest{obj.handle(), channel, obj.localPosition(), obj.localScale(), obj.localRotation()});
}

void Animator::playClip(const AnimatorClip& clip) {
    TweenSystem* tweens = TweenSystem::of(world());
    if (!tweens) return;
    SceneObject* base = clip.target ? clip.target.get() : &object();
    SceneObject* target = clip.child.empty() ? base : base->find(clip.child);
    if (!target) {
        Log::warning("Animator on '" + object().name + "': no child '" + clip.child + "' of '" + base->name +
                     "'");
        return;
    }
    int channel = int(clip.channel);
    // Taken before any tween of this clip exists, so a first clip records the untouched value. On
    // later plays the stored value is found, even if the channel is halfway through a movement.
    const Rest rest = restOf(*target, channel);

    // A clip on a channel that is already moving takes over from where it is.
    std::erase_if(running_, [&](const Running& r) {
        bool same = r.channel == channel && r.object.refersTo(target);
        if (same) {
            // A run holds either a tween or a sequence and the other id stays empty, so both are
            // passed to stop().
            tweens->stop(r.tween);
            tweens->stop(r.sequence);
        }
        // Entries that have finished or lost their object are cleared out on the way.
        return same || !r.object || (!tweens->isActive(r.tween) && !tweens->isActive(r.sequence));
    });

    // Builds one leg of the movement: out to the clip's value, or back to the rest value.
    auto make = [&](bool out) -> Tween& {
        Tween* t = nullptr;
        switch (clip.channel) {
        case AnimatorClip::Channel::LocalPosition:
            t = &tweens->moveLocal(*target, out ? clip.to : rest.position, clip.duration);
            break;
        case AnimatorClip::Channel::LocalRotation:
            t = &tweens->rotateLocal(*target, out ? glm::quat(glm::radians(clip.to)) : rest.rotation,
                                     clip.duration);
            break;
        case AnimatorClip::Channel::LocalScale:
            t = &tweens->scale(*target, out ? clip.to : rest.scale, clip.duration);
            break;
        }
        return t->setEase(clip.ease).setUseRealTime(clip.useRealTime);
    };

    Running run{target->handle(), channel, {}, {}};
    // A count of 0 plays once, like 1. A returning clip with loops 3 becomes 6 yoyo plays, three
    // out and three back; any negative count is passed on as -1.
    if (clip.loops != 1 && clip.loops != 0) {
        // Repeats are one tween: a returning clip is a yoyo, out and back per play.
        bool endless = clip.loops < 0;
        int plays = clip.returning ? clip.loops * 2 : clip.loops;
        run.tween = make(true)
                        .setLoops(endless ? -1 : plays, clip.returning ? LoopType::Yoyo : LoopType::Restart)
                        .id();
    } else if (clip.returning) {
        // A single return is two tweens in a row, the second aimed at the recorded rest value. If
        // the clip took over halfway through another, it still ends at rest and not at the point
        // where it started.
        Sequence& s = tweens->sequence(*target);
        s.append(make(true)).append(make(false)).setUseRealTime(clip.useRealTime).play();
        run.sequence = s.id();
    } else {
        run.tween = make(true).id();
    }
    running_.push_back(std::move(run));
}

// Clips may move other objects, which can outlive this one, and endless clips would never finish
// by themselves, so every run is stopped here. The objects stay where they are.
void Animator::onDestroy() {
    TweenSystem* tweens = TweenSystem::of(world());
    if (!tweens) return;
    for (auto& r : running_) {
        tweens->stop(r.tween);
        tweens->stop(r.sequence);
    }
    running_.clear();
}

} // namespace bramble
