#include "platform/Platform.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <cstdio>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    bramble::World world;
    bramble::installPlatform(world, {});
    world.steps(60);
    std::printf("Bramble: no level exists yet; ran a headless demo world for %.2f s of game time.\n",
                world.time().time());
    return 0;
}
