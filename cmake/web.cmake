# The browser build (emcmake cmake ...; scripts/web.sh runs it). The libraries the engine
# binds are the ones scripts/web-deps.sh built for WebAssembly into WOBBLE_WEB_PREFIX; they
# are given the same target names as the desktop's packages, so the layers link unchanged.
set(WOBBLE_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "WebAssembly builds of the bound libraries")
set(WOBBLE_WEB_ASSETS "${CMAKE_BINARY_DIR}/web-assets" CACHE PATH "Assets packed into the page's data file")
if(NOT EXISTS "${WOBBLE_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "no WebAssembly libraries in ${WOBBLE_WEB_PREFIX}: run scripts/web.sh")
endif()

function(wobble_web_library target)
  add_library(${target} INTERFACE IMPORTED)
  set(paths)
  foreach(lib ${ARGN})
    list(APPEND paths "${WOBBLE_WEB_PREFIX}/lib/${lib}")
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${WOBBLE_WEB_PREFIX}/include;${WOBBLE_WEB_PREFIX}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${paths}")
endfunction()
wobble_web_library(SDL2::SDL2 libSDL2.a)
wobble_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a libfreetype.a)
wobble_web_library(SDL2_image::SDL2_image libSDL2_image.a)
wobble_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a)
wobble_web_library(box2d::box2d libbox2d.a)
wobble_web_library(PkgConfig::LIBZIP libzip.a libz.a)
wobble_web_library(PNG::PNG libpng16.a libz.a)
wobble_web_library(nlohmann_json::nlohmann_json)
# The browser's fetch does HTTP; the page is one thread.
add_library(CURL::libcurl INTERFACE IMPORTED)
add_library(Threads::Threads INTERFACE IMPORTED)

# C++ exceptions are part of the engine's error handling.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine
  "SHELL:-include ${CMAKE_SOURCE_DIR}/cmake/web/charconv_floats.h")
add_link_options(-fexceptions)

# Where the page's data file puts the assets.
set(WOBBLE_ASSETS_AT_RUN "/assets")
# Desktop backends that have a browser twin (name_web.cpp beside name.cpp).
set(WOBBLE_PLATFORM_EXCLUDE "/src/platform/(net/http_client|app/windowed_session|app/page_probe|haptics/haptics_desktop|render/window/canvas_window)\\.cpp$")

# The page's program: wobble.js + wobble.wasm + wobble.data, started by web/index.html.
function(wobble_web_program target)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME wobble SUFFIX ".js")
  file(GLOB_RECURSE web_js CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.js)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web_js} "${WOBBLE_WEB_ASSETS}/.stamp")
  target_link_options(${target} PRIVATE
    -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536
    -sFETCH=1
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sMAXIMUM_MEMORY=536870912 -sTOTAL_STACK=2097152
    -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1 -lidbfs.js
    -sMODULARIZE=0 -sINVOKE_RUN=0
    "-sEXPORTED_RUNTIME_METHODS=['callMain','FS','IDBFS','UTF8ToString','stringToUTF8','lengthBytesUTF8']"
    "-sEXPORTED_FUNCTIONS=['_main','_wobble_probe','_malloc','_free']"
    # SDL's browser audio calls these runtime helpers from its own JavaScript (a file: their
    # names begin with '$', which no build tool passes on untouched).
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web/library_functions.json"
    -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
    --pre-js ${CMAKE_SOURCE_DIR}/web/pre.js
    --preload-file "${WOBBLE_WEB_ASSETS}@/assets")
endfunction()
