# `cmake --install`: the game binary under lib/streamflight, the shaders and data
# read-only under share/streamflight, the `streamflight` command (a launcher that
# gives each user a runtime directory of their own) under bin, a desktop entry
# and the icon in every size desktops ask for, drawn at build time.
set(STREAMFLIGHT_LIB_DIR lib/streamflight)
set(STREAMFLIGHT_SHARE_DIR share/streamflight)

install(TARGETS streamflight RUNTIME DESTINATION ${STREAMFLIGHT_LIB_DIR})

set(read_only OWNER_READ GROUP_READ WORLD_READ)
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

configure_file(${CMAKE_SOURCE_DIR}/cmake/streamflight_launcher.sh.in ${CMAKE_BINARY_DIR}/install/streamflight @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/install/streamflight DESTINATION bin)

# The desktop entry names the command by its full path, known only when installing
# (`cmake --install --prefix` may choose another place than the configured one).
install(CODE "set(DESKTOP_TEMPLATE \"${CMAKE_SOURCE_DIR}/cmake/streamflight.desktop.in\")")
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
