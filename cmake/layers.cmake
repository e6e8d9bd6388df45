# zhuoyu_layer(target folder deps...): a static library of every .cpp in folder.
# A folder without sources yet becomes an interface library, so the layer graph
# stays the same while the game grows.
set(ZHUOYU_LAYERS "" CACHE INTERNAL "")

function(zhuoyu_layer target folder)
  file(GLOB sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.cpp")
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${target} PUBLIC ${ARGN})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${target} INTERFACE ${ARGN})
  endif()
  set(ZHUOYU_LAYERS ${ZHUOYU_LAYERS} ${target} CACHE INTERNAL "")
endfunction()

