# Runs during `cmake --install`: writes the desktop entry with the installed
# command's full path in its Exec line, straight into share/applications (the
# build tree may belong to someone else than the one installing).
# DESKTOP_TEMPLATE and STREAMFLIGHT_INSTALL_BINDIR are set by the install code before this runs.
set(exec "${CMAKE_INSTALL_PREFIX}/${STREAMFLIGHT_INSTALL_BINDIR}/streamflight")
if(exec MATCHES "[^A-Za-z0-9/._+-]")
  # Quoted as desktop entries want it: inside double quotes, the characters " ` $ \
  # take a backslash; then the file's own string escaping doubles every backslash,
  # and a % is written twice.
  string(REGEX REPLACE "([\"`$\\])" "\\\\\\1" exec "${exec}")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "%" "%%" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
set(STREAMFLIGHT_EXEC "${exec}")
set(entry "${CMAKE_INSTALL_PREFIX}/share/applications/streamflight.desktop")
message(STATUS "Installing: $ENV{DESTDIR}${entry}")
configure_file("${DESKTOP_TEMPLATE}" "$ENV{DESTDIR}${entry}" @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# Listed like every installed file, so that an uninstall from the manifest removes it.
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
