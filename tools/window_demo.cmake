# window_demo: the kit gallery in the real resizable window (close it to end).
add_executable(window_demo ${CMAKE_CURRENT_LIST_DIR}/window_demo.cpp)
target_link_libraries(window_demo PRIVATE zhuoyu_ui)
target_include_directories(window_demo PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(window_demo PRIVATE ZHUOYU_DEFAULT_GAME_DIR="${ZHUOYU_BUILD_GAME_DIR}")
