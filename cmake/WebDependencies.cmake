# The browser build's libraries: the same ones as the desktop's, compiled for WebAssembly from Debian's
# source packages by `scripts/web setup` into BRAMBLE_WEB_DEPS, under the target names the desktop
# build gets from its find modules. Header-only libraries come from the Debian packages as they are.
set(BRAMBLE_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Libraries built for the browser")
if(NOT EXISTS "${BRAMBLE_WEB_DEPS}/lib/libsqlite3.a" OR NOT EXISTS "${BRAMBLE_WEB_DEPS}/lib/libDetour.a")
  message(FATAL_ERROR "no browser libraries in ${BRAMBLE_WEB_DEPS}: run scripts/web setup")
endif()
set(web_lib "${BRAMBLE_WEB_DEPS}/lib")
set(web_include "${BRAMBLE_WEB_DEPS}/include")

# The host's include folder can't be searched whole (its C library is not the browser's): only the
# header-only libraries are linked into a folder of their own.
set(host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${host_headers}")
foreach(dir glm nlohmann stb)
  file(CREATE_LINK "/usr/include/${dir}" "${host_headers}/${dir}" SYMBOLIC)
endforeach()

function(web_library target)
  cmake_parse_arguments(ARG "" "" "INCLUDE;LIBS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDE}"
                                             INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${ARG_INCLUDE}")
  if(ARG_LIBS)
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARG_LIBS}")
  endif()
endfunction()

web_library(SDL2::SDL2 INCLUDE "${web_include}/SDL2" LIBS "${web_lib}/libSDL2.a")
# SDL's audio calls these helpers of Emscripten's JavaScript library (the sound wakes at the first touch).
set_property(TARGET SDL2::SDL2 PROPERTY INTERFACE_LINK_OPTIONS
  "--js-library=${CMAKE_SOURCE_DIR}/app/web/sdl-helpers.js" -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=bramble_sdl_helpers)
web_library(glm::glm INCLUDE "${host_headers}")
web_library(nlohmann_json::nlohmann_json INCLUDE "${host_headers}")
web_library(SQLite::SQLite3 INCLUDE "${web_include}" LIBS "${web_lib}/libsqlite3.a")
web_library(Threads::Threads)
# WebGL 2 comes with Emscripten's GL library (linked by the game's link options).
web_library(PkgConfig::EPOXY)
web_library(PkgConfig::BULLET INCLUDE "${web_include}/bullet"
  LIBS "${web_lib}/libBulletDynamics.a;${web_lib}/libBulletCollision.a;${web_lib}/libLinearMath.a")
web_library(recastnavigation INCLUDE "${web_include}/recastnavigation"
  LIBS "${web_lib}/libDetour.a;${web_lib}/libRecast.a")

# Debian's stb is a compiled library on the desktop; here its implementations are compiled once.
file(WRITE "${CMAKE_BINARY_DIR}/stb_impl.c"
  "#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n"
  "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n"
  "#define STB_TRUETYPE_IMPLEMENTATION\n#include <stb_truetype.h>\n")
add_library(bramble_web_stb STATIC "${CMAKE_BINARY_DIR}/stb_impl.c")
target_include_directories(bramble_web_stb SYSTEM PUBLIC "${host_headers}/stb")
add_library(PkgConfig::STB ALIAS bramble_web_stb)

# A routine's await hands control straight to the next coroutine: that needs WebAssembly's tail
# calls (current Chrome, Firefox and Safari have them). The experimental coroutine header warns.
add_compile_options(-mtail-call $<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(-mtail-call)
# Its libc++ has no floating-point to_chars/from_chars: the engine's stand-in is included everywhere.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/src/platform/core/FloatChars.h>")
