# What `cmake --install` lays out and what `cpack -G DEB` packs: the game, its data, the
# assets the build made, the desktop entry, the icons, the metainfo and the licences.
include(GNUInstallDirs)

set(ZHUOYU_APP_ID "org.example.zhuoyu" CACHE STRING
  "AppStream component id, the reverse of the project's domain name")
set(ZHUOYU_SCREENSHOT_URL "${PROJECT_HOMEPAGE_URL}/screenshots" CACHE STRING
  "Where the published capture shots live, for the metainfo")
option(ZHUOYU_SYSTEM_FONT "Install a link to the system's Noto Sans CJK (fonts-noto-cjk) instead of a copy" OFF)

set(ZHUOYU_METAINFO ${PROJECT_BINARY_DIR}/packaging/${ZHUOYU_APP_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/packaging/zhuoyu.metainfo.xml.in ${ZHUOYU_METAINFO} @ONLY)

# The system's Noto Sans CJK lacks the marks the cut draws in from the symbols font, and
# the game asks no other font for them: a link to it would show them as boxes.
if(ZHUOYU_SYSTEM_FONT AND ZHUOYU_FONT_CUT AND ZHUOYU_SYMBOLS_FONT)
  message(STATUS "The cut game font is installed: the system's Noto Sans CJK lacks the marks drawn into it")
  set(ZHUOYU_SYSTEM_FONT OFF)
endif()

set(share ${CMAKE_INSTALL_DATADIR}/zhuoyu)
install(TARGETS zhuoyu RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data DESTINATION ${share})
if(ZHUOYU_SYSTEM_FONT AND ZHUOYU_FONT_SOURCE)
  install(DIRECTORY ${ZHUOYU_ASSET_DIR} DESTINATION ${share} PATTERN game_font.ttf EXCLUDE)
  # install() keeps a link a link, so the package carries only the name of the font file
  file(CREATE_LINK ${ZHUOYU_FONT_SOURCE} ${PROJECT_BINARY_DIR}/packaging/game_font.ttf SYMBOLIC)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/game_font.ttf DESTINATION ${share}/assets/fonts)
else()
  install(DIRECTORY ${ZHUOYU_ASSET_DIR} DESTINATION ${share})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/zhuoyu.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZHUOYU_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${ZHUOYU_ICON_SIZES})
  install(FILES ${ZHUOYU_ASSET_DIR}/sprites/icon/zhuoyu_${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME zhuoyu.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CREDITS DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The validators check what is installed, so a broken entry fails the suite, not a user;
# the command line answers --version and --help without starting the game.
if(ZHUOYU_BUILD_TESTS)
  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
  find_program(APPSTREAMCLI appstreamcli)
  if(DESKTOP_FILE_VALIDATE)
    add_test(NAME packaging_desktop_entry_valid
             COMMAND ${DESKTOP_FILE_VALIDATE} ${PROJECT_SOURCE_DIR}/packaging/zhuoyu.desktop)
  endif()
  add_test(NAME zhuoyu_version_and_help
           COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:zhuoyu> -DVERSION=${PROJECT_VERSION}
                   -DSCRATCH=${PROJECT_BINARY_DIR}/cli_test -P ${PROJECT_SOURCE_DIR}/cmake/check_cli.cmake)
  if(APPSTREAMCLI)
    add_test(NAME packaging_metainfo_valid COMMAND ${APPSTREAMCLI} validate --no-net ${ZHUOYU_METAINFO})
  endif()
endif()

set(CPACK_PACKAGE_NAME zhuoyu)
set(CPACK_PACKAGE_VENDOR "The Zhuoyu Canteen developers")
set(CPACK_PACKAGE_CONTACT "The Zhuoyu Canteen developers <zhuoyu@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "灼语食堂 (Zhuoyu Canteen): ${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "Run a small canteen one business day at a time: customers order, you cook each dish at the right heat and serve it, close the day, pay the staff and choose what to buy next, while ten story chapters unfold. All of the game's text is in Chinese.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(ZHUOYU_SYSTEM_FONT)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-noto-cjk)
endif()
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
