# Every picture of the game is drawn at build time into the build's assets/sprites; the files are
# redrawn only when the painter or the data files it draws from change.
add_executable(gen_sprites
  ${CMAKE_CURRENT_LIST_DIR}/gen_sprites.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gen_sprites_paint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gen_sprites_people.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gen_sprites_food.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gen_sprites_things.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gen_sprites_scenes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gen_sprites_icon.cpp)
target_link_libraries(gen_sprites PRIVATE PkgConfig::SDL2 PkgConfig::SDL2_IMAGE nlohmann_json::nlohmann_json)
# Keep drawing quick in unoptimised builds too.
target_compile_options(gen_sprites PRIVATE -O2)

set(ZHUOYU_SPRITE_DIR ${ZHUOYU_ASSET_DIR}/sprites)
set(ZHUOYU_SPRITE_DATA
  ${PROJECT_SOURCE_DIR}/data/dishes.json ${PROJECT_SOURCE_DIR}/data/ingredients.json
  ${PROJECT_SOURCE_DIR}/data/customers.json ${PROJECT_SOURCE_DIR}/data/staff.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZHUOYU_SPRITE_DATA})

# zhuoyu_sprite_ids(out file key): the text values of `key` in the records of a data
# file's array, in file order, without repeats; the generator reads the same files.
function(zhuoyu_sprite_ids out file key)
  set(ids "")
  if(EXISTS ${file})
    file(READ ${file} json)
    string(JSON count ERROR_VARIABLE err LENGTH "${json}")
    if(NOT err AND count GREATER 0)
      math(EXPR last "${count} - 1")
      foreach(i RANGE ${last})
        string(JSON id ERROR_VARIABLE err GET "${json}" ${i} ${key})
        if(NOT err AND id MATCHES "^[A-Za-z0-9_]+$")
          list(APPEND ids ${id})
        endif()
      endforeach()
    endif()
  endif()
  list(REMOVE_DUPLICATES ids)
  set(${out} ${ids} PARENT_SCOPE)
endfunction()

zhuoyu_sprite_ids(sprite_dishes ${PROJECT_SOURCE_DIR}/data/dishes.json id)
zhuoyu_sprite_ids(sprite_ingredients ${PROJECT_SOURCE_DIR}/data/ingredients.json id)
zhuoyu_sprite_ids(sprite_customers ${PROJECT_SOURCE_DIR}/data/customers.json character)
zhuoyu_sprite_ids(sprite_staff ${PROJECT_SOURCE_DIR}/data/staff.json character)
# The story's speakers and the kitchen's chef are drawn whatever the data holds.
set(sprite_characters ${sprite_customers} ${sprite_staff}
  hemanchang heziqian wangayi linxiaoman chef waitress reporter)
list(REMOVE_DUPLICATES sprite_characters)

set(ZHUOYU_SPRITE_FILES
  ui/coin ui/star furniture/furn_table
  kitchen/fx_knife kitchen/fx_pieces kitchen/fx_smoke
  kitchen/eq_pot kitchen/eq_steamer kitchen/eq_pan kitchen/eq_grill kitchen/eq_drink kitchen/eq_wok
  characters/char_hemanchang_angry characters/char_hemanchang_smug characters/char_hemanchang_worried
  characters/walk/waitress_left_1 characters/walk/waitress_left_2
  characters/walk/waitress_right_1 characters/walk/waitress_right_2
  backgrounds_v3/lobby_A backgrounds_v3/lobby_B backgrounds_v3/lobby_C backgrounds_v3/lobby_D
  backgrounds_v3/title_bg_v3 backgrounds_v3/ending_bg_v3)
foreach(n RANGE 1 10)
  list(APPEND ZHUOYU_SPRITE_FILES story/story_ch${n})
endforeach()
# The application icon at the desktop's usual sizes, installed as hicolor icons.
foreach(size ${ZHUOYU_ICON_SIZES})
  list(APPEND ZHUOYU_SPRITE_FILES icon/zhuoyu_${size})
endforeach()
foreach(id ${sprite_dishes})
  list(APPEND ZHUOYU_SPRITE_FILES dishes/dish_${id})
endforeach()
foreach(id ${sprite_ingredients})
  list(APPEND ZHUOYU_SPRITE_FILES ingredients/ing_${id})
endforeach()
foreach(id ${sprite_characters})
  list(APPEND ZHUOYU_SPRITE_FILES characters/char_${id}_front)
endforeach()
foreach(id ${sprite_customers})
  foreach(mood pleased annoyed angry)
    list(APPEND ZHUOYU_SPRITE_FILES characters/char_${id}_mood_${mood})
  endforeach()
endforeach()
list(TRANSFORM ZHUOYU_SPRITE_FILES PREPEND ${ZHUOYU_SPRITE_DIR}/)
list(TRANSFORM ZHUOYU_SPRITE_FILES APPEND .png)

add_custom_command(
  OUTPUT ${ZHUOYU_SPRITE_FILES}
  COMMAND gen_sprites ${ZHUOYU_BUILD_GAME_DIR} ${ZHUOYU_SPRITE_DIR}
  DEPENDS gen_sprites ${ZHUOYU_SPRITE_DATA}
  COMMENT "Drawing the game's pictures into the build's assets/sprites"
  VERBATIM)
add_custom_target(sprites ALL DEPENDS ${ZHUOYU_SPRITE_FILES})
