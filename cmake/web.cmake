# The browser build (emscripten). SDL2 and its companions come from the prefix that
# scripts/web.sh builds from Debian's sources; the targets carry the desktop's
# pkg-config names so the layers link the same way. No fontconfig in a browser.
set(ZHUOYU_WEB_PREFIX "$ENV{ZHUOYU_WEB_PREFIX}" CACHE PATH "Where scripts/web.sh installed the web libraries")
if(NOT EXISTS "${ZHUOYU_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No web libraries in ZHUOYU_WEB_PREFIX='${ZHUOYU_WEB_PREFIX}': build with scripts/web.sh")
endif()
# The game files to pack into the data file: data/ and assets/ as the game looks them up.
set(ZHUOYU_WEB_GAME_DIR "" CACHE PATH "A staged game folder (data/, assets/) for the web data file")

# The game catches the JSON reader's exceptions; code without it must not be mixed in.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

function(zhuoyu_web_library target)
  add_library(${target} INTERFACE IMPORTED)
  set(libs "")
  foreach(name ${ARGN})
    list(APPEND libs "${ZHUOYU_WEB_PREFIX}/lib/lib${name}.a")
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${ZHUOYU_WEB_PREFIX}/include;${ZHUOYU_WEB_PREFIX}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

zhuoyu_web_library(PkgConfig::SDL2 SDL2)
zhuoyu_web_library(PkgConfig::SDL2_TTF SDL2_ttf harfbuzz freetype)
zhuoyu_web_library(PkgConfig::SDL2_IMAGE SDL2_image)
zhuoyu_web_library(PkgConfig::SDL2_MIXER SDL2_mixer)
zhuoyu_web_library(PkgConfig::UNIBREAK unibreak)
zhuoyu_web_library(nlohmann_json::nlohmann_json)
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED)
# The glyph atlas uses FreeType directly; SDL_ttf is built without HarfBuzz here.
zhuoyu_web_library(PkgConfig::FREETYPE freetype)
set_property(TARGET PkgConfig::FREETYPE APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${ZHUOYU_WEB_PREFIX}/include/freetype2")

# zhuoyu_web_page(target): the page, the wasm and the data file beside it, with the
# game folder at the root of the browser's file system.
function(zhuoyu_web_page target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB
    -sFORCE_FILESYSTEM=1 -lidbfs.js "--pre-js=${PROJECT_SOURCE_DIR}/web/pre.js"
    "--js-library=${PROJECT_SOURCE_DIR}/web/library.js"
    -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2 -sEXPORTED_RUNTIME_METHODS=ccall
    # SDL's sound calls two JavaScript helpers the linker must be told about (a file,
    # since their names start with a dollar)
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/library_funcs.json")
  if(ZHUOYU_WEB_GAME_DIR)
    target_link_options(${target} PRIVATE "--preload-file=${ZHUOYU_WEB_GAME_DIR}@/")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${ZHUOYU_WEB_GAME_DIR}/.staged")
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${PROJECT_SOURCE_DIR}/web/library.js"
                                                             "${PROJECT_SOURCE_DIR}/web/pre.js")
  # scripts/web.sh adds build.js, sw.js, the icons and the compressed copies
  foreach(f index.html web.css web.js manifest.webmanifest)
    configure_file("${PROJECT_SOURCE_DIR}/web/${f}" "${PROJECT_BINARY_DIR}/${f}" COPYONLY)
  endforeach()
endfunction()
