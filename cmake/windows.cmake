# The Windows build (mingw-w64, scripts/windows.sh). SDL2 and its companions are static
# libraries in the prefix that script builds from Debian's sources; pkg-config's static
# flags bring in what each needs. The targets carry the desktop's names so the layers
# link the same way. There is no fontconfig on Windows: the game ships its cut font.
find_package(PkgConfig REQUIRED)
# <windows.h> without its min/max macros and the rarely used parts, wherever it is included
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN)
set(ZHUOYU_WINDOWS_PREFIX "$ENV{ZHUOYU_WINDOWS_PREFIX}" CACHE PATH "Where scripts/windows.sh installed the libraries")
if(NOT EXISTS "${ZHUOYU_WINDOWS_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No Windows libraries in ZHUOYU_WINDOWS_PREFIX='${ZHUOYU_WINDOWS_PREFIX}': build with scripts/windows.sh")
endif()
# The native build folder whose data/ and assets/ (sounds, pictures, the cut font) the
# Windows game folder copies.
set(ZHUOYU_NATIVE_GAME_DIR "" CACHE PATH "A native build folder that holds assets/ (scripts/windows.sh: build-play)")

# zhuoyu_static_module(target lib modules...): the static library lib of the prefix
# ("" for none) followed by the static flags of the pkg-config modules it needs. SDL2_ttf,
# SDL2_image and SDL2_mixer write no .pc file for a static build, so their needs are named
# here; SDL2 comes last in each, as a static link resolves left to right.
function(zhuoyu_static_module target lib)
  string(MAKE_C_IDENTIFIER "ZW_${target}" var)
  pkg_check_modules(${var} REQUIRED ${ARGN})
  set(flags "")
  if(lib)
    set(flags "${ZHUOYU_WINDOWS_PREFIX}/lib/lib${lib}.a")
  endif()
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${ZHUOYU_WINDOWS_PREFIX}/include;${ZHUOYU_WINDOWS_PREFIX}/include/SDL2;${${var}_STATIC_INCLUDE_DIRS}"
    INTERFACE_COMPILE_OPTIONS "${${var}_STATIC_CFLAGS_OTHER}"
    INTERFACE_LINK_LIBRARIES "${flags};${${var}_STATIC_LDFLAGS}")
endfunction()

zhuoyu_static_module(PkgConfig::SDL2 "" sdl2)
zhuoyu_static_module(PkgConfig::SDL2_TTF SDL2_ttf harfbuzz freetype2 libpng16 sdl2)
zhuoyu_static_module(PkgConfig::SDL2_IMAGE SDL2_image libpng16 sdl2)
zhuoyu_static_module(PkgConfig::SDL2_MIXER SDL2_mixer vorbisfile sdl2)
zhuoyu_static_module(PkgConfig::UNIBREAK "" libunibreak)
# the glyph atlas rasterises and shapes with these itself
zhuoyu_static_module(PkgConfig::FREETYPE "" freetype2 libpng16)
zhuoyu_static_module(PkgConfig::HARFBUZZ "" harfbuzz freetype2 libpng16)
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ZHUOYU_WINDOWS_PREFIX}/include")

# zhuoyu_windows_game(target): a GUI program (no console window) with its icon and
# version as resources, linked statically so it needs no DLL beside it, in a build
# folder that is a game folder of its own (data/ and assets/ copied beside the .exe),
# and the windows_package target for the portable zip and the NSIS installer.
function(zhuoyu_windows_game target)
  set(ico "${PROJECT_BINARY_DIR}/zhuoyu.ico")
  set(icons "")
  foreach(size 16 32 48 64 128 256)
    list(APPEND icons "${ZHUOYU_NATIVE_GAME_DIR}/assets/sprites/icon/zhuoyu_${size}.png")
  endforeach()
  find_program(ZHUOYU_PYTHON python3 REQUIRED)
  add_custom_command(OUTPUT ${ico}
    COMMAND ${ZHUOYU_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/make_ico.py ${ico} ${icons}
    DEPENDS ${icons} ${PROJECT_SOURCE_DIR}/scripts/make_ico.py VERBATIM)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/zhuoyu.rc.in ${PROJECT_BINARY_DIR}/zhuoyu.rc @ONLY)
  set_source_files_properties(${PROJECT_BINARY_DIR}/zhuoyu.rc PROPERTIES OBJECT_DEPENDS ${ico})
  target_sources(${target} PRIVATE ${PROJECT_BINARY_DIR}/zhuoyu.rc)
  target_link_options(${target} PRIVATE -static -mwindows)

  add_custom_target(windows_game_folder ALL
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${PROJECT_BINARY_DIR}/data ${PROJECT_BINARY_DIR}/assets
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/data ${PROJECT_BINARY_DIR}/data
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${ZHUOYU_NATIVE_GAME_DIR}/assets ${PROJECT_BINARY_DIR}/assets
    COMMENT "Copying data/ and the native build's assets/ beside zhuoyu.exe" VERBATIM)

  set(stage "zhuoyu-${PROJECT_VERSION}-windows-x64")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/installer.nsi.in ${PROJECT_BINARY_DIR}/installer.nsi @ONLY)
  find_program(ZHUOYU_MAKENSIS makensis)
  find_program(ZHUOYU_ZIP zip)
  add_custom_target(windows_package
    COMMAND ${CMAKE_COMMAND} -DBUILD=${PROJECT_BINARY_DIR} -DSOURCE=${PROJECT_SOURCE_DIR} -DSTAGE=${stage}
            -DEXE=$<TARGET_FILE:${target}> -DZIP=${ZHUOYU_ZIP} -DMAKENSIS=${ZHUOYU_MAKENSIS}
            -P ${PROJECT_SOURCE_DIR}/cmake/windows_package.cmake
    DEPENDS ${target} windows_game_folder VERBATIM)
endfunction()
