# Installing the game as a Linux program, and packaging it as a .deb.
#
#   <prefix>/bin/quillon                     launcher: the player's folder, then the game
#   <prefix>/libexec/quillon/quillon         the game itself
#   <prefix>/share/quillon/data/, settings.ini   the built content and the sample settings
#   <prefix>/share/applications, metainfo, icons/hicolor   the desktop's entries
#
# The launcher finds the rest from its own place, so a prefix can be moved.
include(GNUInstallDirs)

set(GAME_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/quillon)
set(GAME_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/quillon)
set(GAME_DESKTOP_ID net.ottel.Quillon)

install(TARGETS quillon RUNTIME DESTINATION ${GAME_PROGRAM_DIR})
install(DIRECTORY ${GAME_DATA_DIR}/ DESTINATION ${GAME_SHARE_DIR}/data)
install(FILES ${CMAKE_SOURCE_DIR}/data/settings.ini DESTINATION ${GAME_SHARE_DIR})

configure_file(${CMAKE_SOURCE_DIR}/packaging/quillon.sh ${CMAKE_BINARY_DIR}/packaging/quillon @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/quillon DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${CMAKE_SOURCE_DIR}/packaging/${GAME_DESKTOP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${GAME_DESKTOP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Drawn by tools/iconbuilder from the same pictures as the window's icons.
foreach(size IN LISTS GAME_ICON_SIZES)
  install(FILES ${GAME_ICON_DIR}/icon${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${GAME_DESKTOP_ID}.png)
endforeach()

# cpack -G DEB (in the build folder) makes the .deb; its library dependencies come
# from dpkg-shlibdeps. EGL and Mesa's drivers are loaded at run time, so no
# library names them: they are listed by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Ottel's Quillon Game: walk a tiled floor to its far end")
set(CPACK_PACKAGE_CONTACT "Quillon developers <dev@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl1, libegl-mesa0, libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-user-dirs")
include(CPack)
