# bench_frame: frames of the real screens through the real main screen, against a bare
# clear-and-present frame.
if(ZHUOYU_BUILD_BENCHMARKS)
  add_executable(bench_frame ${CMAKE_CURRENT_LIST_DIR}/bench_frame.cpp)
  target_link_libraries(bench_frame PRIVATE zhuoyu_all)
  target_compile_definitions(bench_frame PRIVATE ZHUOYU_DEFAULT_GAME_DIR="${ZHUOYU_BUILD_GAME_DIR}")
endif()
