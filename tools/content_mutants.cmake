# content_mutants: every key of every data file given each wrong kind of value, and every
# file damaged whole; one day played per mutant through the main screen. ./scripts/test.sh
# runs it for a few seconds (MUTANT_SECONDS); by hand it runs every mutant.
if(ZHUOYU_BUILD_BENCHMARKS)
  add_executable(content_mutants ${CMAKE_CURRENT_LIST_DIR}/content_mutants.cpp)
  target_link_libraries(content_mutants PRIVATE zhuoyu_all)
  target_include_directories(content_mutants PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_compile_definitions(content_mutants PRIVATE ZHUOYU_DEFAULT_GAME_DIR="${ZHUOYU_BUILD_GAME_DIR}")
endif()
