# bench_startup: the game's start to its first presented frame against a bare SDL +
# SDL_ttf program, each in a fresh process.
if(ZHUOYU_BUILD_BENCHMARKS)
  add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/bench_startup.cpp)
  target_link_libraries(bench_startup PRIVATE zhuoyu_all)
  target_compile_definitions(bench_startup PRIVATE ZHUOYU_DEFAULT_GAME_DIR="${ZHUOYU_BUILD_GAME_DIR}")
endif()
