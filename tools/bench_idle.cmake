# bench_idle: the CPU the real game takes on each still screen, in a real window, against
# a bare program that waits on events.
if(ZHUOYU_BUILD_BENCHMARKS)
  add_executable(bench_idle ${CMAKE_CURRENT_LIST_DIR}/bench_idle.cpp)
  target_link_libraries(bench_idle PRIVATE zhuoyu_all)
  target_compile_definitions(bench_idle PRIVATE ZHUOYU_DEFAULT_GAME_DIR="${ZHUOYU_BUILD_GAME_DIR}")
endif()
