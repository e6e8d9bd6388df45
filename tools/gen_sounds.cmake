# Every sound of the game is synthesised at build time as 16-bit WAV into the build's
# sound_pcm/ (the tests read the samples there), then encoded to Ogg Vorbis under the
# same names in assets/audio, which the game plays: a tenth of the size on disk, and
# SDL_mixer decodes it as it decodes WAV. The files are rebuilt only when the
# synthesiser changes.
add_executable(gen_sounds ${CMAKE_CURRENT_LIST_DIR}/gen_sounds.cpp)
# Keep generation quick in unoptimised builds too.
target_compile_options(gen_sounds PRIVATE -O2)

set(ZHUOYU_SOUND_DIR ${ZHUOYU_ASSET_DIR}/audio)
set(ZHUOYU_SOUND_NAMES
  sfx_click sfx_coin sfx_success sfx_error sfx_knife_chop sfx_wok sfx_plate sfx_serve
  sfx_door_bell sfx_customer_angry sfx_cash sfx_card_flip sfx_levelup sfx_closing
  sfx_sizzle ambient_street ambient_kitchen bgm_day bgm_tension bgm_night)
set(ZHUOYU_SOUND_PCM_FILES ${ZHUOYU_SOUND_NAMES})
list(TRANSFORM ZHUOYU_SOUND_PCM_FILES PREPEND ${ZHUOYU_SOUND_PCM_DIR}/)
list(TRANSFORM ZHUOYU_SOUND_PCM_FILES APPEND .wav)

add_custom_command(
  OUTPUT ${ZHUOYU_SOUND_PCM_FILES}
  COMMAND gen_sounds ${ZHUOYU_SOUND_PCM_DIR}
  DEPENDS gen_sounds
  COMMENT "Synthesising the game's sounds"
  VERBATIM)

find_program(ZHUOYU_OGGENC oggenc DOC "Ogg Vorbis encoder (Debian: vorbis-tools)")
if(ZHUOYU_OGGENC)
  # a WAV left in assets/audio by an older build would be played before the Ogg beside it
  file(GLOB _stale_wavs "${ZHUOYU_SOUND_DIR}/*.wav")
  if(_stale_wavs)
    file(REMOVE ${_stale_wavs})
  endif()
endif()
set(ZHUOYU_SOUND_FILES "")
set(_serial 1)
foreach(name ${ZHUOYU_SOUND_NAMES})
  if(ZHUOYU_OGGENC)
    set(out ${ZHUOYU_SOUND_DIR}/${name}.ogg)
    # a fixed stream serial: oggenc would draw a random one, and two builds would differ
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ZHUOYU_SOUND_DIR}
      COMMAND ${ZHUOYU_OGGENC} -Q -q 4 --serial ${_serial} -o ${out} ${ZHUOYU_SOUND_PCM_DIR}/${name}.wav
      DEPENDS ${ZHUOYU_SOUND_PCM_DIR}/${name}.wav
      VERBATIM)
  else()
    set(out ${ZHUOYU_SOUND_DIR}/${name}.wav)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E copy ${ZHUOYU_SOUND_PCM_DIR}/${name}.wav ${out}
      DEPENDS ${ZHUOYU_SOUND_PCM_DIR}/${name}.wav
      VERBATIM)
  endif()
  list(APPEND ZHUOYU_SOUND_FILES ${out})
  math(EXPR _serial "${_serial} + 1")
endforeach()
if(NOT ZHUOYU_OGGENC)
  message(WARNING "No oggenc (Debian: vorbis-tools): the sounds are shipped as WAV")
endif()
add_custom_target(sounds ALL DEPENDS ${ZHUOYU_SOUND_FILES})
