#pragma once
#include <string>

namespace bramble {

class SqliteStore;

// The profile folder of a run: the one asked for, the default, or a temporary one (--fresh) that is
// removed when the run ends.
class Profile {
  public:
    ~Profile();
    // False with a message when no folder can be used. With `existingOnly` (reading the progress)
    // nothing is created, and a folder without saved progress is an error.
    bool choose(const std::string& asked, bool fresh, std::string& error, bool existingOnly = false);
    const std::string& dir() const { return dir_; }
    bool temporary() const { return temporary_; }

    // The stored progress as JSON: every key with its value; int arrays also decoded.
    static std::string dumpJson(const SqliteStore& store);

  private:
    std::string dir_;
    bool temporary_ = false;
};

} // namespace bramble
