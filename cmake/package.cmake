# `cpack -G DEB` (scripts/package.sh): a Debian package of what `cmake --install`
# puts under /usr, its dependencies worked out by dpkg-shlibdeps from the libraries
# the program links.
set(CPACK_PACKAGE_NAME streamflight)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Streamflight developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D arcade racer through glowing tubes in space")
# The summary above is the synopsis line; this is the long description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Steer a spaceship through curved, glowing tubes floating in
space, against the clock. Walls drain the shield, green boxes refill
it, suns and obstacles destroy the ship. Time attack and a
championship over six levels, the best five times of every level
with a ghost of the fastest run, keyboard or gamepad.
.
The graphics need OpenGL 3 with the compatibility profile; Mesa's
software renderer runs it, slowly.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Streamflight developers <maintainers@users.noreply.c-seed-d39e0f45.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # streamflight_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_THREADS 0)  # xz on every core: the data is a hundred megabytes
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The install rules run with the real prefix and a staging DESTDIR, so the desktop
# entry names /usr/games/streamflight and not the staging folder; the prefix is then
# CMAKE_INSTALL_PREFIX, which scripts/package.sh sets to /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
