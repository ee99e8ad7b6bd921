# Every dependency is a Debian package (see scripts/setup); nothing is downloaded at build time.
find_package(PkgConfig REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
find_package(glm REQUIRED CONFIG)
find_package(nlohmann_json REQUIRED CONFIG)
find_package(SQLite3 REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
# Bullet's own CMake config has a broken relative include path; pkg-config is sound.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

# Recast/Detour ship no config files: find them by hand.
find_path(RECAST_INCLUDE_DIR recastnavigation/Recast.h REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(recastnavigation INTERFACE)
target_include_directories(recastnavigation SYSTEM INTERFACE "${RECAST_INCLUDE_DIR}/recastnavigation")
target_link_libraries(recastnavigation INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})

if(BRAMBLE_TESTS)
  find_package(GTest REQUIRED)
endif()
if(BRAMBLE_BENCH)
  find_package(benchmark REQUIRED)
endif()
