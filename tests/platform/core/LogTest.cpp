#include "platform/core/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace bramble::testing {
namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The file keeps each line's level; a run of the same line is written once and then counted, while
// the capture still sees every line (tests count them).
TEST(Log, FileHasLevelsAndCountsRepeats) {
    TempDir dir;
    std::string path = dir.str() + "/bramble.log";
    Log::setEcho(false);
    Log::setFile(path);
    LogCapture capture;
    Log::info("KILL");
    for (int i = 0; i < 1736; ++i)
        Log::error("unknown item");
    Log::warning("unknown item"); // another level ends the run
    Log::info("KILL");
    Log::info("KILL");
    Log::flush();
    Log::info("end");
    Log::setFile("");
    Log::setEcho(true);
    EXPECT_EQ(readFile(path), "debug: KILL\n"
                              "error: unknown item\n"
                              "error: … (×1736)\n"
                              "warning: unknown item\n"
                              "debug: KILL\n"
                              "debug: … (×2)\n"
                              "debug: end\n");
    EXPECT_EQ(capture.count("unknown item"), 1737);
    EXPECT_EQ(capture.count("KILL"), 3);
}

// A full disk fails a write; once there is room again the log goes on (here the log's name is a link
// moved from a full device to a real file).
TEST(Log, WritesAgainAfterAFailedWrite) {
    TempDir dir;
    std::filesystem::path link = dir.path / "bramble.log", real = dir.path / "real.log";
    std::filesystem::create_symlink("/dev/full", link);
    Log::setEcho(false);
    Log::setFile(link.string());
    Log::info("lost to the full disk");
    std::filesystem::remove(link);
    std::filesystem::create_symlink(real, link);
    Log::warning("room again");
    Log::setFile("");
    Log::setEcho(true);
    EXPECT_EQ(readFile(real.string()), "warning: room again\n");
}

} // namespace
} // namespace bramble::testing
