# bench_text: what a cache hit saves over rasterising a Chinese label.
if(ZHUOYU_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
  add_executable(bench_text ${CMAKE_CURRENT_LIST_DIR}/bench_text.cpp)
  target_link_libraries(bench_text PRIVATE zhuoyu_engine benchmark::benchmark)
  target_compile_definitions(bench_text PRIVATE ZHUOYU_DEFAULT_GAME_DIR="${ZHUOYU_BUILD_GAME_DIR}")
endif()
