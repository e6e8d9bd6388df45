# soak_days: a thousand days played through the main screen, with the heap, the tree and
# the caches printed along the way; the player is tests/support/autoplay.h.
if(ZHUOYU_BUILD_BENCHMARKS)
  add_executable(soak_days ${CMAKE_CURRENT_LIST_DIR}/soak_days.cpp)
  target_link_libraries(soak_days PRIVATE zhuoyu_all)
  target_include_directories(soak_days PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_compile_definitions(soak_days PRIVATE ZHUOYU_DEFAULT_GAME_DIR="${ZHUOYU_BUILD_GAME_DIR}")
endif()
