# kill_campaign: a thousand SIGKILLs during saves, then every save and backup loaded;
# run by hand, not in CI.
if(ZHUOYU_BUILD_BENCHMARKS)
  add_executable(kill_campaign ${CMAKE_CURRENT_LIST_DIR}/kill_campaign.cpp)
  target_link_libraries(kill_campaign PRIVATE zhuoyu_game)
endif()
