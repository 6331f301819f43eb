# `cmake --install`, in the layout of a Debian game: the `streamflight` command (a
# launcher that gives each user a runtime directory of their own) under games, the game
# binary under lib/games/streamflight, the shaders and data read-only under
# share/games/streamflight, a desktop entry, the icon in every size desktops ask for
# (drawn at build time), the AppStream metainfo, the manual page and the copyright.
set(STREAMFLIGHT_INSTALL_BINDIR games CACHE STRING
  "Folder of the streamflight command under the install prefix (bin puts it on a user's PATH)")
set(STREAMFLIGHT_LIB_DIR lib/games/streamflight)
set(STREAMFLIGHT_SHARE_DIR share/games/streamflight)
# Files a player must not be able to change through the links in their runtime
# directory are read-only for everyone; a system package, owned by root, ships them
# with the usual modes instead.
option(STREAMFLIGHT_READ_ONLY_DATA "Install the shared shaders and data read-only" ON)

install(TARGETS streamflight RUNTIME DESTINATION ${STREAMFLIGHT_LIB_DIR})

if(STREAMFLIGHT_READ_ONLY_DATA)
  set(read_only OWNER_READ GROUP_READ WORLD_READ)
else()
  set(read_only OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
# Folders stay writable for their owner, so that a reinstall or an uninstall can replace files.
set(folders OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(DIRECTORY ${RUNTIME_DIR}/shader ${RUNTIME_DIR}/data
  DESTINATION ${STREAMFLIGHT_SHARE_DIR}
  FILE_PERMISSIONS ${read_only} DIRECTORY_PERMISSIONS ${folders}
  PATTERN gamedata.txt EXCLUDE)
# The runtime directory's game data file holds whatever was played in the build
# tree; a fresh install starts from the one in the sources.
install(FILES ${CMAKE_SOURCE_DIR}/data/gamedata/gamedata.txt
  DESTINATION ${STREAMFLIGHT_SHARE_DIR}/data/gamedata PERMISSIONS ${read_only})

# The launcher finds the install prefix from its own place.
file(RELATIVE_PATH STREAMFLIGHT_PREFIX_FROM_BINDIR /prefix/${STREAMFLIGHT_INSTALL_BINDIR} /prefix)
configure_file(${CMAKE_SOURCE_DIR}/cmake/streamflight_launcher.sh.in ${CMAKE_BINARY_DIR}/install/streamflight @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/install/streamflight DESTINATION ${STREAMFLIGHT_INSTALL_BINDIR})

# The desktop entry names the command by its full path, known only when installing
# (`cmake --install --prefix` may choose another place than the configured one).
install(CODE "set(DESKTOP_TEMPLATE \"${CMAKE_SOURCE_DIR}/cmake/streamflight.desktop.in\")
  set(STREAMFLIGHT_INSTALL_BINDIR \"${STREAMFLIGHT_INSTALL_BINDIR}\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/install_desktop_entry.cmake)

add_executable(gen_icon ${CMAKE_SOURCE_DIR}/tools/icon/gen_icon.cpp)
target_link_libraries(gen_icon PRIVATE PkgConfig::DEVIL)
set(ICON_SIZES 16 24 32 48 64 128 256 512)
set(icon_files)
foreach(size ${ICON_SIZES})
  list(APPEND icon_files ${CMAKE_BINARY_DIR}/install/icons/streamflight-${size}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/install/icons
  COMMAND gen_icon ${CMAKE_BINARY_DIR}/install/icons ${ICON_SIZES}
  DEPENDS gen_icon
  COMMENT "Drawing the application icon"
  VERBATIM)
add_custom_target(streamflight_icon ALL DEPENDS ${icon_files})
# Whatever builds the game builds the icon too, so an install never misses it.
add_dependencies(streamflight streamflight_icon)
foreach(size ${ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/install/icons/streamflight-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME streamflight.png)
endforeach()

# Metainfo, manual page and changelog carry the project's version and release date;
# manual page and changelog are compressed without a time stamp, as Debian wants them.
set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(packaging_out ${CMAKE_BINARY_DIR}/install/packaging)
set(STREAMFLIGHT_SCREENSHOT_URL "https://streamflight.example.org/screenshots/main-menu.png" CACHE STRING
  "Where the main menu's screenshot named in the AppStream metainfo is published")
execute_process(COMMAND date -u -R -d "${STREAMFLIGHT_RELEASE_DATE} 12:00"
  OUTPUT_VARIABLE STREAMFLIGHT_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${packaging}/streamflight.metainfo.xml.in ${packaging_out}/streamflight.metainfo.xml @ONLY)
configure_file(${packaging}/streamflight.6.in ${packaging_out}/streamflight.6 @ONLY)
configure_file(${packaging}/changelog.in ${packaging_out}/changelog @ONLY)
set(compressed ${packaging_out}/streamflight.6.gz ${packaging_out}/changelog.gz)
add_custom_command(OUTPUT ${compressed}
  COMMAND gzip -9nf -k ${packaging_out}/streamflight.6 ${packaging_out}/changelog
  DEPENDS ${packaging_out}/streamflight.6 ${packaging_out}/changelog
  COMMENT "Compressing the manual page and the changelog"
  VERBATIM)
add_custom_target(streamflight_docs ALL DEPENDS ${compressed})
add_dependencies(streamflight streamflight_docs)
install(FILES ${packaging_out}/streamflight.metainfo.xml DESTINATION share/metainfo)
install(FILES ${packaging_out}/streamflight.6.gz DESTINATION share/man/man6)
install(FILES ${packaging}/copyright ${packaging_out}/changelog.gz DESTINATION share/doc/streamflight)
