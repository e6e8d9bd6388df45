# balance_sim: plays many seeded games through GameState over the shipped data/ and
# prints when each kind of player reaches every level. Needs only the rules layer.
add_executable(balance_sim ${CMAKE_CURRENT_LIST_DIR}/balance_sim.cpp)
target_link_libraries(balance_sim PRIVATE zhuoyu_game)
target_compile_definitions(balance_sim PRIVATE ZHUOYU_DEFAULT_GAME_DIR="${ZHUOYU_BUILD_GAME_DIR}")
