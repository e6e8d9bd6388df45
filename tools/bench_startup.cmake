# bench_startup: from nothing to the first title frame, as main() does it.
if(ZHUOYU_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
  add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/bench_startup.cpp)
  target_link_libraries(bench_startup PRIVATE zhuoyu_all benchmark::benchmark)
  target_compile_definitions(bench_startup PRIVATE ZHUOYU_DEFAULT_GAME_DIR="${ZHUOYU_BUILD_GAME_DIR}")
endif()
