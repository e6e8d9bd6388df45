# The build tree is a game folder of its own: data/ links back to the sources and
# assets/ holds everything the build makes (sounds, pictures, the font), so a build
# never writes into the sources and build/zhuoyu finds its files beside itself.
# Tests and tools use ZHUOYU_BUILD_GAME_DIR; installs take assets/ from here.
set(ZHUOYU_BUILD_GAME_DIR "${PROJECT_BINARY_DIR}")
set(ZHUOYU_ASSET_DIR "${ZHUOYU_BUILD_GAME_DIR}/assets")
file(MAKE_DIRECTORY "${ZHUOYU_ASSET_DIR}")
# The synthesiser's own WAV output, before it is encoded into assets/audio.
set(ZHUOYU_SOUND_PCM_DIR "${PROJECT_BINARY_DIR}/sound_pcm")
# The application icon's sizes, painted by tools/gen_sprites into sprites/icon/.
set(ZHUOYU_ICON_SIZES 16 32 48 64 128 192 256 512)
if(NOT PROJECT_BINARY_DIR STREQUAL PROJECT_SOURCE_DIR)
  # A link rather than a copy: an edited data file is seen without a rebuild.
  file(CREATE_LINK "${PROJECT_SOURCE_DIR}/data" "${ZHUOYU_BUILD_GAME_DIR}/data" SYMBOLIC)
endif()

# The game font: a Debian CJK font (fonts-noto-cjk) cut at build time to the characters
# the game can show (scripts/cut_font.py, Debian's python3-fonttools), with its licence.
# The cut keeps the "Noto Sans CJK SC" face only; cuts are cached by font and
# characters in ZHUOYU_FONT_CACHE, which other build folders may share. Without
# fontTools the whole collection is copied.
find_file(ZHUOYU_FONT_SOURCE NAMES NotoSansCJK-Regular.ttc
  PATHS /usr/share/fonts/opentype/noto NO_DEFAULT_PATH
  DOC "The CJK font the build places at assets/fonts/game_font.ttf")
set(ZHUOYU_FONT_LICENSE "${PROJECT_SOURCE_DIR}/packaging/OFL.txt" CACHE FILEPATH "The licence shipped beside the font")
# The symbols the CJK face lacks (the check and cross marks) are drawn into the cut
# from DejaVu Sans (fonts-dejavu-core), whose licence goes beside the font too.
find_file(ZHUOYU_SYMBOLS_FONT NAMES DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH
  DOC "The font the cut takes the symbols its face lacks from")
find_file(ZHUOYU_SYMBOLS_LICENSE NAMES copyright PATHS /usr/share/doc/fonts-dejavu-core NO_DEFAULT_PATH
  DOC "The licence of the symbols font")
set(ZHUOYU_FONT_FILE "${ZHUOYU_ASSET_DIR}/fonts/game_font.ttf")
if(DEFINED ENV{XDG_CACHE_HOME})
  set(_font_cache "$ENV{XDG_CACHE_HOME}/zhuoyu/font_cut")
elseif(DEFINED ENV{HOME})
  set(_font_cache "$ENV{HOME}/.cache/zhuoyu/font_cut")
else()
  set(_font_cache "${PROJECT_BINARY_DIR}/font_cut_cache")
endif()
set(ZHUOYU_FONT_CACHE "${_font_cache}" CACHE PATH "Where cuts of the game font are kept between builds")
find_program(ZHUOYU_FONT_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(ZHUOYU_FONT_PYTHON python3)
set(ZHUOYU_FONT_CUT OFF)
if(ZHUOYU_FONT_PYTHON)
  execute_process(COMMAND ${ZHUOYU_FONT_PYTHON} -c "import fontTools.subset"
    RESULT_VARIABLE _no_fonttools OUTPUT_QUIET ERROR_QUIET)
  if(_no_fonttools EQUAL 0)
    set(ZHUOYU_FONT_CUT ON)
  endif()
endif()
if(ZHUOYU_FONT_SOURCE AND ZHUOYU_FONT_CUT)
  set(_symbols_font "")
  set(_symbols_licence "")
  if(ZHUOYU_SYMBOLS_FONT)
    set(_symbols_font ${ZHUOYU_SYMBOLS_FONT})
  endif()
  if(ZHUOYU_SYMBOLS_LICENSE)
    set(_symbols_licence COMMAND ${CMAKE_COMMAND} -E copy ${ZHUOYU_SYMBOLS_LICENSE} ${ZHUOYU_ASSET_DIR}/fonts/DejaVu-copyright.txt)
  endif()
  file(GLOB _font_texts CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/data/*.json")
  file(GLOB_RECURSE _font_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/*.cpp" "${PROJECT_SOURCE_DIR}/src/*.h")
  add_custom_command(
    OUTPUT ${ZHUOYU_FONT_FILE} ${ZHUOYU_ASSET_DIR}/fonts/OFL.txt
    COMMAND ${ZHUOYU_FONT_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/cut_font.py
            --font ${ZHUOYU_FONT_SOURCE} --out ${ZHUOYU_FONT_FILE}
            --data ${PROJECT_SOURCE_DIR}/data --src ${PROJECT_SOURCE_DIR}/src --cache ${ZHUOYU_FONT_CACHE}
            --symbols "$<$<BOOL:${ZHUOYU_SYMBOLS_FONT}>:${ZHUOYU_SYMBOLS_FONT}>"
    COMMAND ${CMAKE_COMMAND} -E copy ${ZHUOYU_FONT_LICENSE} ${ZHUOYU_ASSET_DIR}/fonts/OFL.txt
    ${_symbols_licence}
    DEPENDS ${ZHUOYU_FONT_SOURCE} ${ZHUOYU_FONT_LICENSE} ${PROJECT_SOURCE_DIR}/scripts/cut_font.py
            ${_font_texts} ${_font_sources} ${_symbols_font}
    COMMENT "Cutting the game font to the characters the game shows"
    VERBATIM)
  add_custom_target(game_font ALL DEPENDS ${ZHUOYU_FONT_FILE})
elseif(ZHUOYU_FONT_SOURCE)
  message(WARNING "No fontTools (Debian: python3-fonttools): the whole font collection is shipped")
  add_custom_command(
    OUTPUT ${ZHUOYU_FONT_FILE} ${ZHUOYU_ASSET_DIR}/fonts/OFL.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${ZHUOYU_FONT_SOURCE} ${ZHUOYU_FONT_FILE}
    COMMAND ${CMAKE_COMMAND} -E copy ${ZHUOYU_FONT_LICENSE} ${ZHUOYU_ASSET_DIR}/fonts/OFL.txt
    DEPENDS ${ZHUOYU_FONT_SOURCE} ${ZHUOYU_FONT_LICENSE}
    COMMENT "Placing the game font at assets/fonts/game_font.ttf"
    VERBATIM)
  add_custom_target(game_font ALL DEPENDS ${ZHUOYU_FONT_FILE})
else()
  message(WARNING "No CJK font found (Debian: fonts-noto-cjk); the game falls back to the system font")
  add_custom_target(game_font)
endif()
