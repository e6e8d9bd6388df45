# zhuoyu_layer(target folder deps...): a static library of every .cpp in folder.
# A folder without sources yet becomes an interface library, so the layer graph
# stays the same while the game grows.
set(ZHUOYU_LAYERS "" CACHE INTERNAL "")
set(ZHUOYU_UNITS "" CACHE INTERNAL "")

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


# zhuoyu_units(layer folder deps...): one static library per unit of a folder of
# panels or screens (kitchen*.cpp -> zhuoyu_unit_kitchen, settlement_screen*.cpp ->
# zhuoyu_unit_settlement_screen), and `layer` linking them all. Units never include
# each other, so a unit's tests build against that unit alone.
function(zhuoyu_units layer folder)
  file(GLOB sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.cpp")
  set(units "")
  foreach(src ${sources})
    get_filename_component(stem ${src} NAME_WE)
    string(REGEX MATCH "^(.+_(screen|panel)|[a-z]+)" unit "${stem}")
    list(APPEND units ${unit})
    list(APPEND "sources_${unit}" ${src})
  endforeach()
  list(REMOVE_DUPLICATES units)
  add_library(${layer} INTERFACE)
  target_include_directories(${layer} INTERFACE "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${layer} INTERFACE ${ARGN})
  set(unit_names "${ZHUOYU_UNITS}")
  foreach(unit ${units})
    add_library(zhuoyu_unit_${unit} STATIC ${sources_${unit}})
    target_include_directories(zhuoyu_unit_${unit} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(zhuoyu_unit_${unit} PUBLIC ${ARGN})
    target_link_libraries(${layer} INTERFACE zhuoyu_unit_${unit})
    list(APPEND unit_names ${unit})
  endforeach()
  set(ZHUOYU_UNITS "${unit_names}" CACHE INTERNAL "")
  set(ZHUOYU_LAYERS ${ZHUOYU_LAYERS} ${layer} CACHE INTERNAL "")
endfunction()
