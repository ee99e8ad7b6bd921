# The engine's include walls. Each module of the engine layer gets an include folder of its own that
# holds one link, platform/<module> -> src/platform/<module>; a module's target publishes that folder,
# so a module sees its own headers and those of the modules it links, and nothing else of src/. An
# include of a module it doesn't depend on (render from core, a game header from any of them) is then
# "No such file or directory" at compile time. Platform.h, above every module, has a folder of its
# own too. Game targets add src/ itself (ahead of these folders) and see everything.
set(BRAMBLE_PLATFORM_INCLUDE "${PROJECT_BINARY_DIR}/platform-include")
file(MAKE_DIRECTORY "${BRAMBLE_PLATFORM_INCLUDE}/all/platform")
file(CREATE_LINK "${PROJECT_SOURCE_DIR}/src/platform/Platform.h"
     "${BRAMBLE_PLATFORM_INCLUDE}/all/platform/Platform.h" SYMBOLIC)

# bramble_module(<target> [DEPS <targets>...])
# A static library of every .cpp in the calling folder of the engine layer; its includes resolve from
# its own folder's link and from those its DEPS publish.
function(bramble_module target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  get_filename_component(module "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  set(include "${BRAMBLE_PLATFORM_INCLUDE}/${module}")
  file(MAKE_DIRECTORY "${include}/platform")
  file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${include}/platform/${module}" SYMBOLIC)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${include}")
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE bramble_warnings)
endfunction()

# bramble_test_suite(<folder>): one GoogleTest executable per folder of tests/.
function(bramble_test_suite folder)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name "test_${folder}")
  add_executable(${name} ${sources})
  # The engine's own suites link the engine alone: a test there that reaches for the game fails to build.
  if(folder MATCHES "^platform/")
    target_link_libraries(${name} PRIVATE bramble_testing_platform)
  else()
    target_link_libraries(${name} PRIVATE bramble_testing)
  endif()
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock bramble_warnings)
  # Tests find the assets and the offscreen video driver on their own (compiled-in defaults).
  # Mesa's driver leaves allocations behind after SDL unloads it, from a module that can no longer be
  # named, so no suppression can match them: suites that open a GL context skip leak checks.
  # (One property value only: the discovery script splits lists into separate arguments.)
  if(folder MATCHES "render|ui|e2e")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
