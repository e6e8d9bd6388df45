# ctest -P script: without a display (and without SDL_VIDEODRIVER) the game ends with
# status 1 and a message that says so and names the headless way to run it.
# Needs EXE and SCRATCH.
file(REMOVE_RECURSE ${SCRATCH})
set(ENV{ZHUOYU_USER_DIR} ${SCRATCH}/user)
set(ENV{SDL_VIDEODRIVER} "")
set(ENV{SDL_AUDIODRIVER} "dummy")
set(ENV{DISPLAY} "")
set(ENV{WAYLAND_DISPLAY} "")
execute_process(COMMAND ${EXE} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "status ${rc} without a display, not 1; stderr: ${err}")
endif()
foreach(part "无法打开窗口" "SDL_VIDEODRIVER=dummy")
  string(FIND "${err}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "stderr does not say '${part}': ${err}")
  endif()
endforeach()
