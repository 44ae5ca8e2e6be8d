# The Debian package, made by CPack from the same build as `cmake --install`:
#   cpack -G DEB   (in an optimised build folder; scripts/package does it all)
# Its dependencies come from the shared libraries the game links (dpkg-shlibdeps), plus what
# it opens at run time: the font, and the OpenGL library SDL loads for the window.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME busline)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Busline developers")
set(CPACK_PACKAGE_CONTACT "The Busline developers <busline@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D bus-driving game")
set(CPACK_PACKAGE_DESCRIPTION "Pick a bus in the garage and a world (green countryside, snow, or the city
with its traffic) and one of its fifteen levels, then drive past the
checkpoints to the bus stops, let the passengers board, and reach the drop
point before the time runs out.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Busline developers <busline@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://busline.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, xdg-utils")
# cpack installs what is built; it does not build every test first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
