# bench_startup: the shipped game started up to its first presented frame against a bare
# SDL2 + SDL2_ttf program doing the same, each in a fresh process.
if(ZHUOYU_BUILD_BENCHMARKS)
  add_executable(bench_startup_bare ${CMAKE_CURRENT_LIST_DIR}/bench_startup_bare.cpp)
  target_link_libraries(bench_startup_bare PRIVATE PkgConfig::SDL2 PkgConfig::SDL2_TTF)
  add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/bench_startup.cpp)
  add_dependencies(bench_startup bench_startup_bare zhuoyu)
  target_compile_definitions(bench_startup PRIVATE
    ZHUOYU_DEFAULT_GAME_DIR="${ZHUOYU_BUILD_GAME_DIR}"
    ZHUOYU_GAME_BINARY="$<TARGET_FILE:zhuoyu>"
    ZHUOYU_BARE_BINARY="$<TARGET_FILE:bench_startup_bare>")
endif()
