#pragma once
#include "platform/services/KeyValueStore.h"

#include <map>
#include <variant>

namespace bramble {

// A store that lives in memory only (tests); save() counts the saves and keeps a copy of what was saved.
// failSaves(true) makes every save fail, as a full or locked device store would.
class MemoryStore final : public KeyValueStore {
  public:
    using Value = std::variant<int, float, std::string>;
    int getInt(std::string_view key) const override;
    float getFloat(std::string_view key) const override;
    std::string getString(std::string_view key) const override;
    void setInt(std::string_view key, int v) override { values_[std::string(key)] = v; }
    void setFloat(std::string_view key, float v) override { values_[std::string(key)] = v; }
    void setString(std::string_view key, std::string_view v) override {
        values_[std::string(key)] = std::string(v);
    }
    bool hasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
    void deleteKey(std::string_view key) override;
    void deleteAll() override { values_.clear(); }
    bool save() override {
        if (failing_) return false;
        saved_ = values_;
        ++saves_;
        return true;
    }
    void failSaves(bool on) { failing_ = on; }

    int saveCount() const { return saves_; }
    const std::map<std::string, Value, std::less<>>& values() const { return values_; }
    const std::map<std::string, Value, std::less<>>& saved() const { return saved_; }

  private:
    std::map<std::string, Value, std::less<>> values_;
    std::map<std::string, Value, std::less<>> saved_;
    int saves_ = 0;
    bool failing_ = false;
};

} // namespace bramble
