#pragma once
#include "platform/services/KeyValueStore.h"

#include <map>
#include <string>
#include <variant>

namespace bramble {

// The part of a store that lives in memory: the values by key, each read only as the type it was
// stored as (otherwise the default). What a store does on save() is its own.
class ValueMapStore : public KeyValueStore {
  public:
    using Value = std::variant<int, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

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

    const Values& values() const { return values_; }

  protected:
    Values values_;

  private:
    template <class T> const T* find(std::string_view key) const;
};

} // namespace bramble
