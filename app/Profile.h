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
    // Holds the folder for this run: false with "the profile DIR is in use by another Bramble (pid N)"
    // while another run holds it. An OS lock, so a killed run's lock goes with it.
    bool lock(std::string& error);
    static constexpr const char* kLockName = "bramble.lock";

    // The stored progress as JSON: every key with its value; int arrays also decoded.
    static std::string dumpJson(const SqliteStore& store);

  private:
    std::string dir_;
    bool temporary_ = false;
    int lockFd_ = -1;
};

} // namespace bramble
