// The command line: arbitrary arguments (split at newlines) are parsed, never crash, and what parses
// holds only values inside their documented bounds.
#include "CommandLine.h" // app/

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace bramble;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            args.emplace_back();
        else
            args.back() += char(data[i]);
    }
    std::string error;
    auto c = CommandLine::parse(args, error);
    if (c) {
        if (c->levels < 1 || c->levels > CommandLine::kMaxLevels) std::abort();
        if (c->maxAttempts < 0 || c->maxAttempts > CommandLine::kMaxAttempts) std::abort();
        if (c->dumpProgress && c->resetProgress) std::abort();
        if (!c->autoplay && (c->noTap || !c->screenshotDir.empty())) std::abort();
    } else if (error.empty()) {
        std::abort(); // a refusal always says why
    }
    return 0;
}
