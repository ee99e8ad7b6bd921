#include "CommandLine.h"
#include "GameRunner.h"
#include "NavTrace.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto cmd = bramble::CommandLine::parse(args, error);
    if (!cmd) {
        std::fprintf(stderr, "bramble: %s\n", error.c_str());
        return 2;
    }
    if (cmd->help) {
        std::fputs(bramble::CommandLine::usage().c_str(), stdout);
        return 0;
    }
    if (!cmd->navtrace.empty()) return bramble::NavTrace(*cmd).run();
    return bramble::GameRunner(std::move(*cmd)).run();
}
