# The engine layer's include folder: a link to src/platform alone, so that the engine's modules and
# anything built on them alone resolve "platform/..." and nothing else of src/. A game header
# included from src/platform/ is then "No such file or directory" at compile time. Game targets add
# src/ itself (ahead of this folder) and see both.
set(BRAMBLE_PLATFORM_INCLUDE "${PROJECT_BINARY_DIR}/platform-include")
file(MAKE_DIRECTORY "${BRAMBLE_PLATFORM_INCLUDE}")
file(CREATE_LINK "${PROJECT_SOURCE_DIR}/src/platform" "${BRAMBLE_PLATFORM_INCLUDE}/platform" SYMBOLIC)

# bramble_module(<target> [DEPS <targets>...])
# A static library of every .cpp in the calling folder of the engine layer; includes resolve from
# the engine's include folder only.
function(bramble_module target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${BRAMBLE_PLATFORM_INCLUDE}")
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
