#pragma once
#include <string>
#include <string_view>

namespace bramble {

// The player's durable settings: int, float and text values by key. Setters change memory; save()
// writes everything to the device at once. A missing key reads 0, 0.0 or the empty text.
class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;
    virtual int getInt(std::string_view key) const = 0;
    virtual float getFloat(std::string_view key) const = 0;
    virtual std::string getString(std::string_view key) const = 0;
    virtual void setInt(std::string_view key, int v) = 0;
    virtual void setFloat(std::string_view key, float v) = 0;
    virtual void setString(std::string_view key, std::string_view v) = 0;
    virtual bool hasKey(std::string_view key) const = 0;
    virtual void deleteKey(std::string_view key) = 0;
    virtual void deleteAll() = 0;
    // Writes the whole state in one transaction; false (with a logged error) if the device refused.
    virtual bool save() = 0;
};

} // namespace bramble
