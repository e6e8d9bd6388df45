# The build tree is a game folder of its own: data/ links back to the sources and
# assets/ holds everything the build makes (sounds, pictures, the font), so a build
# never writes into the sources and build/zhuoyu finds its files beside itself.
# Tests and tools use ZHUOYU_BUILD_GAME_DIR; installs take assets/ from here.
set(ZHUOYU_BUILD_GAME_DIR "${PROJECT_BINARY_DIR}")
set(ZHUOYU_ASSET_DIR "${ZHUOYU_BUILD_GAME_DIR}/assets")
file(MAKE_DIRECTORY "${ZHUOYU_ASSET_DIR}")
# The application icon's sizes, painted by tools/gen_sprites into sprites/icon/.
set(ZHUOYU_ICON_SIZES 16 32 48 64 128 256)
if(NOT PROJECT_BINARY_DIR STREQUAL PROJECT_SOURCE_DIR)
  # A link rather than a copy: an edited data file is seen without a rebuild.
  file(CREATE_LINK "${PROJECT_SOURCE_DIR}/data" "${ZHUOYU_BUILD_GAME_DIR}/data" SYMBOLIC)
endif()

# The game font: a Debian CJK font (fonts-noto-cjk) copied in with its licence. The
# Noto collection keeps its .ttc contents; the loader picks "Noto Sans CJK SC" by name.
find_file(ZHUOYU_FONT_SOURCE NAMES NotoSansCJK-Regular.ttc
  PATHS /usr/share/fonts/opentype/noto NO_DEFAULT_PATH
  DOC "The CJK font the build places at assets/fonts/game_font.ttf")
set(ZHUOYU_FONT_LICENSE "${PROJECT_SOURCE_DIR}/packaging/OFL.txt" CACHE FILEPATH "The licence shipped beside the font")
set(ZHUOYU_FONT_FILE "${ZHUOYU_ASSET_DIR}/fonts/game_font.ttf")
if(ZHUOYU_FONT_SOURCE)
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
