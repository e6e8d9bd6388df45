# ctest -P script: `zhuoyu --version` and `--help` answer and end with status 0 before the
# game starts. The test runs without a display driver, where a started game would fail to
# open its window, and with a fresh user folder, which must still not exist afterwards.
# Needs EXE, VERSION and SCRATCH.
file(REMOVE_RECURSE ${SCRATCH})
set(ENV{ZHUOYU_USER_DIR} ${SCRATCH}/user)
set(ENV{SDL_VIDEODRIVER} "")
set(ENV{DISPLAY} "")
set(ENV{WAYLAND_DISPLAY} "")

function(run_option option)
  execute_process(COMMAND ${EXE} ${option} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${option}: status ${rc}, stderr: ${err}")
  endif()
  if(NOT err STREQUAL "")
    message(FATAL_ERROR "${option} wrote to stderr (the game started?): ${err}")
  endif()
  if(EXISTS ${SCRATCH}/user)
    message(FATAL_ERROR "${option} created the user folder")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

run_option(--version)
if(NOT out STREQUAL "zhuoyu ${VERSION}\n")
  message(FATAL_ERROR "--version printed '${out}', not 'zhuoyu ${VERSION}'")
endif()

foreach(option --help -h)
  run_option(${option})
  foreach(needed "${VERSION}" --capture-all --version ZHUOYU_GAME_DIR ZHUOYU_USER_DIR SDL_VIDEODRIVER
                 zhuoyu_save.json zhuoyu_save.json.bak shots/)
    string(FIND "${out}" "${needed}" at)
    if(at LESS 0)
      message(FATAL_ERROR "${option} does not mention ${needed}:\n${out}")
    endif()
  endforeach()
endforeach()
