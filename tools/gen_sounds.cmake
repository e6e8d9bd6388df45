# Every sound of the game is synthesised at build time into the build's assets/audio; the
# files are rebuilt only when the synthesiser changes.
add_executable(gen_sounds ${CMAKE_CURRENT_LIST_DIR}/gen_sounds.cpp)
# Keep generation quick in unoptimised builds too.
target_compile_options(gen_sounds PRIVATE -O2)

set(ZHUOYU_SOUND_DIR ${ZHUOYU_ASSET_DIR}/audio)
set(ZHUOYU_SOUND_FILES
  sfx_click sfx_coin sfx_success sfx_error sfx_knife_chop sfx_wok sfx_plate sfx_serve
  sfx_door_bell sfx_customer_angry sfx_cash sfx_card_flip sfx_levelup sfx_closing
  sfx_sizzle ambient_street ambient_kitchen bgm_day bgm_tension bgm_night)
list(TRANSFORM ZHUOYU_SOUND_FILES PREPEND ${ZHUOYU_SOUND_DIR}/)
list(TRANSFORM ZHUOYU_SOUND_FILES APPEND .wav)

add_custom_command(
  OUTPUT ${ZHUOYU_SOUND_FILES}
  COMMAND gen_sounds ${ZHUOYU_SOUND_DIR}
  DEPENDS gen_sounds
  COMMENT "Synthesising the game's sounds into the build's assets/audio"
  VERBATIM)
add_custom_target(sounds ALL DEPENDS ${ZHUOYU_SOUND_FILES})
