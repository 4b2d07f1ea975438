# The Debian package: one .deb with the program and the files the install
# section of the top-level CMakeLists.txt puts next to it. Built by cpack in
# a tree configured with an install prefix of /usr (scripts/package).

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bacteria-viruses)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "bacteria-viruses developers")
set(CPACK_PACKAGE_CONTACT "bacteria-viruses developers <maintainers@bacteria-viruses.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bacteria and viruses on a small wrap-around field")
set(CPACK_PACKAGE_DESCRIPTION
  "A small game of life with a twist. Bacteria (black discs) and viruses\n(green discs) share a 32 by 25 field whose edges wrap around. Organisms\nare laid out with the mouse; then, every half second, each virus takes a\nrandom step and infects a bacterium it steps onto, and a bacterium is born\nin every empty cell with exactly three bacterial neighbours.\n\nThe program's texts are in Russian.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (dpkg-dev) finds the libraries the binary links to, each
# with the least version it needs: Qt 6 Core, Gui and Widgets, the C and C++
# runtimes. The X11 platform plugin comes with libqt6gui6. The list by hand
# names only what no link shows, so that no package is named twice: the
# menu's Liberation Sans and the number's Times New Roman (Liberation Serif),
# which come with fonts-liberation2. The window icon is compiled in as PNGs,
# which Qt reads without a plugin.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
# Qt's Wayland platform plugin: without it, on a Wayland session the program
# runs through Xwayland, if there is one, with no word of it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")

include(CPack)
