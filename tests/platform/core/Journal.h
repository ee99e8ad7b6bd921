#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/core/WorldSystem.h"

#include <algorithm>
#include <string>
#include <vector>

namespace bramble::testing {

// What happened, in order: "<who>.<hook>" lines written by the components and systems below.
struct Journal {
    std::vector<std::string> lines;
    void add(std::string s) { lines.push_back(std::move(s)); }
    int indexOf(std::string_view s) const {
        auto it = std::find(lines.begin(), lines.end(), s);
        return it == lines.end() ? -1 : int(it - lines.begin());
    }
    int count(std::string_view s) const { return int(std::count(lines.begin(), lines.end(), s)); }
    bool has(std::string_view s) const { return indexOf(s) >= 0; }
    // Lines that end with `.hook`, in order.
    std::vector<std::string> withHook(std::string_view hook) const {
        std::vector<std::string> out;
        std::string suffix = "." + std::string(hook);
        for (auto& l : lines)
            if (l.size() >= suffix.size() && l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(l);
        return out;
    }
    void clear() { lines.clear(); }
};

// Writes every hook it receives to the journal as "<label>.<hook>" (label: the object's name).
class Recorder : public Component {
  public:
    explicit Recorder(Journal& j, std::string label = {}) : journal(j), label_(std::move(label)) {}
    std::string who() const { return label_.empty() ? object().name : label_; }
    Journal& journal;
    int updates = 0, fixedSteps = 0;

  protected:
    void onCreate() override { journal.add(who() + ".create"); }
    void onEnable() override { journal.add(who() + ".enable"); }
    void onDisable() override { journal.add(who() + ".disable"); }
    void onStart() override { journal.add(who() + ".start"); }
    void onUpdate() override {
        ++updates;
        journal.add(who() + ".update");
    }
    void onFixedStep() override {
        ++fixedSteps;
        journal.add(who() + ".fixed");
    }
    void onDestroy() override { journal.add(who() + ".destroy"); }

  private:
    std::string label_;
};

// A bare runner for routines and delayed calls.
class Runner : public Component {};

// Marks the frame's phases that systems own.
class PhaseProbe : public WorldSystem {
  public:
    explicit PhaseProbe(Journal& j) : journal(j) {}
    Journal& journal;
    void beginFrame() override { journal.add("input"); }
    void simulate(float) override { journal.add("simulate"); }
    void afterRoutines() override { journal.add("tweens"); }
    void lateUpdate() override { journal.add("camera"); }
    void render() override { journal.add("render"); }
};

} // namespace bramble::testing
