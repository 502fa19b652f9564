# Which headers a target may include, declared per target instead of one include root for
# the whole tree. Includes stay rooted at the repository ("platform/core/GameObject.h"), but
# each target sees the headers through views in the build folder: its own headers, and the
# public headers of what it links (through its PUBLIC links, transitively). An include of
# a module the target does not link is "file not found", so every include is backed by a
# declared dependency. A view is a folder of links to the headers in the source tree.
#
# sd_headers(<target> [FILES <header>...] [EXCLUDE <header>...] [PRIVATE_DIRS <dir>...])
#   The headers of the target's folder (every *.h below it but those EXCLUDEd, or only the
#   FILES named; relative to the folder) become its PUBLIC view; those under an internal/
#   folder (or the PRIVATE_DIRS named) its PRIVATE view, for its own sources only.
# sd_header_tree(<target> <folder>)
#   Every header below <folder> (repository-relative) for the target's own sources: the
#   tests and benchmarks, which use one another's fixtures and are linked by nobody.
set(SD_HEADER_VIEWS "${CMAKE_BINARY_DIR}/include")

function(_sd_view_link dir rel_file source)
  get_filename_component(parent "${dir}/${rel_file}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  file(CREATE_LINK "${source}" "${dir}/${rel_file}" SYMBOLIC)
endfunction()

function(sd_headers target)
  cmake_parse_arguments(H "" "" "FILES;EXCLUDE;PRIVATE_DIRS" ${ARGN})
  if(NOT H_PRIVATE_DIRS)
    set(H_PRIVATE_DIRS internal)
  endif()
  list(JOIN H_PRIVATE_DIRS "|" private_dirs)
  file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT H_FILES)
    file(GLOB_RECURSE H_FILES RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" CONFIGURE_DEPENDS
         "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    if(H_EXCLUDE)
      list(REMOVE_ITEM H_FILES ${H_EXCLUDE})
    endif()
  endif()
  set(public "${SD_HEADER_VIEWS}/${target}")
  set(private "${SD_HEADER_VIEWS}/${target}.private")
  # Made afresh at each configure, so a header moved elsewhere leaves nothing behind.
  file(REMOVE_RECURSE "${public}" "${private}")
  file(MAKE_DIRECTORY "${public}" "${private}")
  foreach(h IN LISTS H_FILES)
    if(h MATCHES "^(${private_dirs})/")
      _sd_view_link("${private}" "${folder}/${h}" "${CMAKE_CURRENT_SOURCE_DIR}/${h}")
    else()
      _sd_view_link("${public}" "${folder}/${h}" "${CMAKE_CURRENT_SOURCE_DIR}/${h}")
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE "${public}")
  else()
    target_include_directories(${target} PUBLIC "${public}" PRIVATE "${private}")
  endif()
endfunction()

function(sd_header_tree target folder)
  string(MAKE_C_IDENTIFIER "${folder}" name)
  set(view "${SD_HEADER_VIEWS}/tree.${name}")
  get_property(made GLOBAL PROPERTY SD_HEADER_TREE_${name})
  if(NOT made)
    set_property(GLOBAL PROPERTY SD_HEADER_TREE_${name} TRUE)
    file(REMOVE_RECURSE "${view}")
    file(GLOB_RECURSE headers RELATIVE "${CMAKE_SOURCE_DIR}" CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.h")
    foreach(h IN LISTS headers)
      _sd_view_link("${view}" "${h}" "${CMAKE_SOURCE_DIR}/${h}")
    endforeach()
  endif()
  target_include_directories(${target} PRIVATE "${view}")
endfunction()
