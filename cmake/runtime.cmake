# Assembles build/runtime: shader sources and the hand-written data are copied on
# every build; the game data file only when the player has none yet, so that a
# rebuild never resets highscores. Generated content is added by tools/.
file(MAKE_DIRECTORY ${RUNTIME_DIR}/data ${RUNTIME_DIR}/shader)
add_custom_target(runtime_files ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/shader ${RUNTIME_DIR}/shader
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/data -DDST=${RUNTIME_DIR}/data
          -P ${CMAKE_SOURCE_DIR}/cmake/copy_data.cmake
  COMMENT "Assembling the runtime directory"
  VERBATIM)
add_dependencies(streamflight runtime_files)
