# balance_sim: plays many seeded games through GameState over the shipped data/ and
# prints, for each kind of player and plan of hiring, when Lv.10 is reached and what an
# endless day nets. Needs only the rules layer.
add_executable(balance_sim ${CMAKE_CURRENT_LIST_DIR}/balance_sim.cpp)
find_package(Threads REQUIRED)
target_link_libraries(balance_sim PRIVATE zhuoyu_game Threads::Threads)
target_compile_definitions(balance_sim PRIVATE ZHUOYU_DEFAULT_GAME_DIR="${ZHUOYU_BUILD_GAME_DIR}")
