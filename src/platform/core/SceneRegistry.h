#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace bramble {

class Scene;

// Fills a scene that is not live yet; returns false with a message when the scene can't be built.
using SceneBuilder = std::function<bool(Scene& scene, std::string& error)>;

// The scenes the game can load, by index and name (index 0 is the boot scene).
class SceneRegistry {
  public:
    struct Entry {
        int index = 0;
        std::string name;
        std::string path;     // a scene file, built by the world's file loader
        SceneBuilder builder; // or code that builds it (tests)
    };

    // Reads a list like {"version": 1, "scenes": [{"name": "Boot", "path": "Boot.json"}, ...]}.
    // Paths are relative to the list's folder. Returns an error message, or nothing on success.
    std::optional<std::string> loadList(const std::string& file);
    void add(std::string name, std::string path);
    void add(std::string name, SceneBuilder builder);
    void clear() { entries_.clear(); }

    const Entry* byName(std::string_view name) const;
    const Entry* byIndex(int index) const;
    int count() const { return int(entries_.size()); }

  private:
    std::vector<Entry> entries_;
};

} // namespace bramble
