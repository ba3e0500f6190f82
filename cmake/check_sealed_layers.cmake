# Fails when code above the engine (the SDK stand-ins too) includes a library the engine binds (SDL, Box2D, curl,
# libzip, libpng, nlohmann-json). Most of them sit in /usr/include, where leaving their
# include paths out of a layer's flags cannot keep them away.
#   cmake -DSOURCE_DIR=<repo> -P check_sealed_layers.cmake
set(layer_folders sdk config ads game levels shell app)
set(bound_library "#include[ \t]*[<\"](SDL|SDL2/|box2d/|curl/|zip\\.h|png\\.h|nlohmann/)")
set(offenders)
foreach(folder ${layer_folders})
  file(GLOB_RECURSE sources ${SOURCE_DIR}/src/${folder}/*.h ${SOURCE_DIR}/src/${folder}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} hits REGEX "${bound_library}")
    if(hits)
      file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
      list(APPEND offenders "${shown}: ${hits}")
    endif()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " listed)
  message(FATAL_ERROR "game code includes a library only the engine may bind:\n  ${listed}")
endif()
