#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace bramble {

// The kind a key is always written as: "int", "float" or "text" (the store file's kinds).
struct KeyKind {
    std::string_view key, kind;
};

// The player's durable settings: int, float and text values by key. Setters change memory; save()
// writes everything to the device at once. A missing key reads 0, 0.0 or the empty text.
class KeyValueStore {
  public:
    // Told whether a background save reached the device.
    using SaveDone = std::function<void(bool saved)>;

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
    // Waits for any background save first.
    virtual bool save() = 0;
    // Saves the state as it is now without holding the caller (during play, so that a busy disk never
    // stalls a frame). The verdict comes later on the caller's thread, from deliverSaveResults() (or a
    // later save()), logged like save()'s and handed to `done`. A store with nothing to wait for saves
    // at once.
    virtual void saveInBackground(SaveDone done = {}) {
        bool saved = save();
        if (done) done(saved);
    }
    // Reports the background saves that have finished since the last call; the world calls it each frame.
    virtual void deliverSaveResults() {}
};

} // namespace bramble
