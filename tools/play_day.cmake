# play_day: the soak's player plays the first day in real time through the sound device,
# so SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=mix.raw writes what a player hears.
if(ZHUOYU_BUILD_BENCHMARKS)
  add_executable(play_day ${CMAKE_CURRENT_LIST_DIR}/play_day.cpp)
  target_link_libraries(play_day PRIVATE zhuoyu_all)
  target_include_directories(play_day PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_compile_definitions(play_day PRIVATE ZHUOYU_DEFAULT_GAME_DIR="${ZHUOYU_BUILD_GAME_DIR}")
endif()
