# bench_idle: the CPU the real game takes on a still title screen against a bare loop.
if(ZHUOYU_BUILD_BENCHMARKS)
  add_executable(bench_idle ${CMAKE_CURRENT_LIST_DIR}/bench_idle.cpp)
  target_link_libraries(bench_idle PRIVATE PkgConfig::SDL2 PkgConfig::SDL2_TTF)
  add_dependencies(bench_idle zhuoyu)
  target_compile_definitions(bench_idle PRIVATE ZHUOYU_GAME_EXE="$<TARGET_FILE:zhuoyu>"
                                                ZHUOYU_DEFAULT_GAME_DIR="${ZHUOYU_BUILD_GAME_DIR}")
endif()
