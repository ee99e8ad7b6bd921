#include "platform/services/SqliteStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace bramble {
namespace {

namespace fs = std::filesystem;

// Generation g of the state: a counter, and 20000 + g text values that all name g.
constexpr int kBaseKeys = 20000;

std::string valueFor(int gen, int i) {
    return "generation " + std::to_string(gen) + " value " + std::to_string(i) + std::string(40, '.');
}

void writeGeneration(KeyValueStore& s, int gen) {
    s.deleteAll();
    s.setInt("generation", gen);
    for (int i = 0; i < kBaseKeys + gen; ++i)
        s.setString("key" + std::to_string(i), valueFor(gen, i));
}

// The state must be one whole generation: the right number of keys, each naming the same one.
::testing::AssertionResult isWholeGeneration(const SqliteStore& s, int gen) {
    if (s.size() != size_t(kBaseKeys + gen + 1))
        return ::testing::AssertionFailure() << s.size() << " keys for generation " << gen;
    for (int i = 0; i < kBaseKeys + gen; ++i)
        if (s.getString("key" + std::to_string(i)) != valueFor(gen, i))
            return ::testing::AssertionFailure() << "key" << i << " is not from generation " << gen;
    return ::testing::AssertionSuccess();
}

// A child saves new generations back to back and is killed at a random moment, most often in the middle
// of a save. Each time the file must open and hold one whole generation, never older than the last seen.
// In the background the child hands over generations faster than they are written, so most are
// replaced while they wait.
TEST(SqliteStoreDurability, KilledWhileSavingLeavesAWholeState) {
    for (bool background : {false, true}) {
        SCOPED_TRACE(background ? "saveInBackground" : "save");
        std::string tmpl = (fs::temp_directory_path() / "bramble-kill-XXXXXX").string();
        const std::string dir = mkdtemp(tmpl.data());

        double saveSeconds = 0;
        {
            std::string error;
            auto s = SqliteStore::open(dir, error);
            ASSERT_TRUE(s) << error;
            writeGeneration(*s, 0);
            auto t0 = std::chrono::steady_clock::now();
            ASSERT_TRUE(s->save());
            saveSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }

        std::mt19937 rng(12345);
        int lastGen = 0;
        for (int round = 0; round < 6; ++round) {
            int pipeFds[2];
            ASSERT_EQ(pipe(pipeFds), 0);
            pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                close(pipeFds[0]);
                std::string error;
                auto s = SqliteStore::open(dir, error);
                if (!s) _exit(2);
                for (int gen = s->getInt("generation") + 1;; ++gen) {
                    writeGeneration(*s, gen);
                    char c = 's';
                    if (write(pipeFds[1], &c, 1) != 1) _exit(3); // about to save
                    if (background) {
                        s->saveInBackground();
                        s->deliverSaveResults();
                        if (s->failedSaves() > 0) _exit(4);
                    } else if (!s->save())
                        _exit(4);
                }
            }
            close(pipeFds[1]);
            char c;
            ASSERT_EQ(read(pipeFds[0], &c, 1), 1);
            // Anywhere from the start of the first save to well into the second.
            std::uniform_real_distribution<double> when(0.0, 1.6 * saveSeconds);
            std::this_thread::sleep_for(std::chrono::duration<double>(when(rng)));
            kill(pid, SIGKILL);
            int status = 0;
            waitpid(pid, &status, 0);
            close(pipeFds[0]);
            ASSERT_TRUE(WIFSIGNALED(status)) << "the child left early with status " << WEXITSTATUS(status);

            std::string error;
            auto s = SqliteStore::open(dir, error);
            ASSERT_TRUE(s) << error;
            int gen = s->getInt("generation");
            EXPECT_GE(gen, lastGen) << "round " << round;
            EXPECT_TRUE(isWholeGeneration(*s, gen)) << "round " << round;
            lastGen = gen;
        }
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
}

} // namespace
} // namespace bramble
