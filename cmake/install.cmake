# What `cmake --install` lays out (and what debian/ packs from it): the game, its data,
# the assets the build made (the cut font with its licence, the Ogg sounds, the
# pictures), the desktop entry, the icons, the metainfo, the manual page and the credits.
include(GNUInstallDirs)

set(ZHUOYU_APP_ID "org.example.zhuoyu" CACHE STRING
  "AppStream component id, the reverse of the project's domain name")
set(ZHUOYU_SCREENSHOT_URL "${PROJECT_HOMEPAGE_URL}/screenshots" CACHE STRING
  "Where the published capture shots live, for the metainfo")
# The game looks for its folder beside itself, in ../share/zhuoyu and in
# ../share/games/zhuoyu (Debian's games layout: the program in /usr/games).
set(ZHUOYU_INSTALL_GAMEDIR "${CMAKE_INSTALL_DATADIR}/zhuoyu" CACHE STRING
  "Where data/ and assets/ are installed, relative to the prefix")

set(ZHUOYU_METAINFO ${PROJECT_BINARY_DIR}/packaging/${ZHUOYU_APP_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/packaging/zhuoyu.metainfo.xml.in ${ZHUOYU_METAINFO} @ONLY)
set(ZHUOYU_MANPAGE ${PROJECT_BINARY_DIR}/packaging/zhuoyu.6)
configure_file(${PROJECT_SOURCE_DIR}/packaging/zhuoyu.6.in ${ZHUOYU_MANPAGE} @ONLY)

install(TARGETS zhuoyu RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data DESTINATION ${ZHUOYU_INSTALL_GAMEDIR})
if(ZHUOYU_FONT_CUT)
  # the cut keeps the collection's CFF outlines: an OpenType font, named as one
  install(DIRECTORY ${ZHUOYU_ASSET_DIR} DESTINATION ${ZHUOYU_INSTALL_GAMEDIR} PATTERN game_font.ttf EXCLUDE)
  install(FILES ${ZHUOYU_FONT_FILE} DESTINATION ${ZHUOYU_INSTALL_GAMEDIR}/assets/fonts RENAME game_font.otf)
else()
  install(DIRECTORY ${ZHUOYU_ASSET_DIR} DESTINATION ${ZHUOYU_INSTALL_GAMEDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/zhuoyu.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZHUOYU_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ZHUOYU_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
foreach(size ${ZHUOYU_ICON_SIZES})
  install(FILES ${ZHUOYU_ASSET_DIR}/sprites/icon/zhuoyu_${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME zhuoyu.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CREDITS DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The validators check what is installed, so a broken entry fails the suite, not a user;
# the command line answers --version and --help without starting the game; the Debian
# changelog names the version that project() sets.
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
  add_test(NAME zhuoyu_without_a_display
           COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:zhuoyu> -DSCRATCH=${PROJECT_BINARY_DIR}/no_display_test
                   -P ${PROJECT_SOURCE_DIR}/cmake/check_no_display.cmake)
  add_test(NAME packaging_versions_agree
           COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${PROJECT_SOURCE_DIR}/debian/changelog
                   -DVERSION=${PROJECT_VERSION} -DDATE=${ZHUOYU_RELEASE_DATE}
                   -P ${PROJECT_SOURCE_DIR}/cmake/check_versions.cmake)
endif()
