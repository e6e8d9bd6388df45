# bench_frame: a busy play-screen frame against a bare clear-and-present frame.
if(ZHUOYU_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
  add_executable(bench_frame ${CMAKE_CURRENT_LIST_DIR}/bench_frame.cpp)
  target_link_libraries(bench_frame PRIVATE zhuoyu_ui benchmark::benchmark)
  target_compile_definitions(bench_frame PRIVATE ZHUOYU_DEFAULT_GAME_DIR="${ZHUOYU_BUILD_GAME_DIR}")
endif()
