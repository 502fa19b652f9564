# Fails when a header of the engine, the game, the app or the benches includes the JSON
# library: JSON stays inside the loader's .cpp files. The loader's two bridge headers may
# name the JSON type through its forward declaration only.
#   cmake -DROOT=<source dir> -P JsonHeaders.cmake
set(allowed_fwd platform/scene/JsonParse.h platform/scene/JsonView.h)
set(bad "")
foreach(dir platform game app bench)
  file(GLOB_RECURSE headers RELATIVE "${ROOT}" "${ROOT}/${dir}/*.h" "${ROOT}/${dir}/*.hpp")
  foreach(h ${headers})
    file(STRINGS "${ROOT}/${h}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]nlohmann/")
    foreach(l ${lines})
      list(FIND allowed_fwd "${h}" i)
      if(i LESS 0 OR NOT l MATCHES "nlohmann/json_fwd\\.hpp")
        list(APPEND bad "${h}: ${l}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "headers that include the JSON library:\n  ${text}")
endif()
