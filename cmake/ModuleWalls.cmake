# Checks that the engine's include walls hold: each probe is one file, linked like the module it
# names, that includes a header from a module above it or beside it (or from the game). None may
# build. The test builds each probe and passes only when every one fails for that missing header.
set(wall_probes
  "bramble_core|platform/render/Camera.h"
  "bramble_core|platform/tween/Tween.h"
  "bramble_core|stage/StageController.h"
  "bramble_services|platform/ui/Button.h"
  "bramble_tween|platform/assets/AssetDatabase.h"
  "bramble_assets|platform/render/Mesh.h"
  "bramble_audio|platform/services/KeyValueStore.h"
  "bramble_haptics|platform/audio/AudioService.h"
  "bramble_physics|platform/render/Camera.h"
  "bramble_render|platform/physics/PhysicsBody.h"
  "bramble_render|platform/ui/Canvas.h"
  "bramble_ui|platform/physics/PhysicsBody.h")

set(probe_dir "${PROJECT_BINARY_DIR}/wall-probes")
set(probe_list "")
foreach(probe ${wall_probes})
  string(REPLACE "|" ";" parts "${probe}")
  list(GET parts 0 module)
  list(GET parts 1 header)
  # A probe of a header that doesn't exist would fail for the wrong reason.
  if(NOT EXISTS "${PROJECT_SOURCE_DIR}/src/${header}")
    message(FATAL_ERROR "wall probe: ${header} is not in src/")
  endif()
  string(MAKE_C_IDENTIFIER "wall_probe_${module}_${header}" name)
  file(CONFIGURE OUTPUT "${probe_dir}/${name}.cpp" CONTENT "#include \"${header}\"\n")
  add_library(${name} OBJECT EXCLUDE_FROM_ALL "${probe_dir}/${name}.cpp")
  target_link_libraries(${name} PRIVATE ${module})
  list(APPEND probe_list "${name}|${header}")
endforeach()

string(REPLACE ";" "," probe_arg "${probe_list}")
add_test(NAME EngineModules.UpwardIncludesDoNotBuild
         COMMAND "${CMAKE_COMMAND}" -DBUILD_DIR=${PROJECT_BINARY_DIR} "-DPROBES=${probe_arg}"
                 -P "${PROJECT_SOURCE_DIR}/cmake/CheckWallProbes.cmake")
# It runs the build tool in the build folder: never two of those at once.
set_tests_properties(EngineModules.UpwardIncludesDoNotBuild PROPERTIES RESOURCE_LOCK build_tool)
