# The browser build (emcmake cmake): the same modules on emscripten, with the libraries
# scripts/web/deps builds into SD_WEB_THIRD_PARTY instead of the system's. The targets and
# variables carry the native names, so the modules' own lists stay the same.
set(SD_WEB_THIRD_PARTY "${CMAKE_SOURCE_DIR}/build-web/third_party" CACHE PATH
    "Libraries built for the browser by scripts/web/deps")
set(_tp "${SD_WEB_THIRD_PARTY}")
foreach(_need bullet/lib/libbullet_web.a sqlite/lib/libsqlite3.a)
  if(NOT EXISTS "${_tp}/${_need}")
    message(FATAL_ERROR "${_tp}/${_need} is missing: run bash scripts/web/deps first")
  endif()
endforeach()

# clang 14 / libc++ 13: exceptions are off unless asked for, and the coroutine header is the
# experimental one (platform/core/CoroutineCompat.h).
# Coroutines hand over to their caller with a tail call (symmetric transfer): the wasm
# tail-call feature (Chrome 112+, Firefox 121+, Safari 18.2+, node 20).
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine -mtail-call)
# typeid(*component) is meant to look at the dynamic type; clang flags every such use.
add_compile_options(-Wno-potentially-evaluated-expression)
add_link_options(-fexceptions -mtail-call)

# Header-only libraries from Debian, through a folder that holds only them.
set(_sysinc "${CMAKE_BINARY_DIR}/sysinc")
file(MAKE_DIRECTORY "${_sysinc}")
foreach(_h nlohmann stb)
  if(NOT EXISTS "${_sysinc}/${_h}")
    file(CREATE_LINK "/usr/include/${_h}" "${_sysinc}/${_h}" SYMBOLIC)
  endif()
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${_sysinc}")
set(SD_STB_INCLUDE_DIR "${_sysinc}/stb")
set(SD_STB_ROOT_DIR "${_sysinc}")

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${_tp}/sqlite/lib/libsqlite3.a")
target_include_directories(SQLite::SQLite3 SYSTEM INTERFACE "${_tp}/sqlite/include")

set(BULLET_INCLUDE_DIRS "${_tp}/bullet/include/bullet")
set(BULLET_LIBRARIES "${_tp}/bullet/lib/libbullet_web.a")

# emscripten's own OpenAL on Web Audio.
add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
target_link_libraries(PkgConfig::OPENAL INTERFACE -lopenal)

# Content is packaged into the page's file system at /content (app/CMakeLists.txt).
set(SD_CONTENT_DIR "/content" CACHE PATH "Default content folder")
