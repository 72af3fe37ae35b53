# `make install`, or `cmake --install BUILD --prefix DIR`: the app as it runs from a build folder,
# under one prefix.
#   bin/             ambrel, pawlet and ferrule side by side: the app finds its helpers in its own
#                    folder, and the agent's hooks and the ambrel-claude link name these copies
#   lib/ambrel/      the app library (where it is a shared library) and the monitor's engine, which
#                    the app opens as ../lib/ambrel/ from bin/
#   share/ambrel/    the hand models, read as ../share/ambrel/hand-models from bin/
#   share/applications/ambrel.desktop, share/icons/hicolor/48x48/apps/ambrel.png
# The interface texts, images, fonts and the phone page are resources inside the program.
# Included by app/CMakeLists.txt, where the app's targets and folders are defined.
if(NOT TARGET ambrel OR NOT AMBREL_HAND_MODELS_DIR)
  message(FATAL_ERROR "AmbrelInstall.cmake is included after the app's targets and AMBREL_HAND_MODELS_DIR")
endif()
set(AMBREL_INSTALL_LIBRARY_DIR "lib/ambrel")

install(TARGETS ambrel pawlet ferrule RUNTIME DESTINATION bin)
set_target_properties(ambrel PROPERTIES INSTALL_RPATH "$ORIGIN/../${AMBREL_INSTALL_LIBRARY_DIR}")
get_target_property(_core_type ambrel_core TYPE)
if(_core_type STREQUAL "SHARED_LIBRARY")
  install(TARGETS ambrel_core LIBRARY DESTINATION "${AMBREL_INSTALL_LIBRARY_DIR}")
endif()
if(TARGET ambrel_monitor_engine)
  install(TARGETS ambrel_monitor_engine LIBRARY DESTINATION "${AMBREL_INSTALL_LIBRARY_DIR}")
endif()
# Without the network the build fetched no models: the installed app then runs without a detector.
install(DIRECTORY "${AMBREL_HAND_MODELS_DIR}/" DESTINATION share/ambrel/hand-models OPTIONAL)
install(FILES "${CMAKE_SOURCE_DIR}/desktop/ambrel.png" DESTINATION share/icons/hicolor/48x48/apps)

# The desktop entry names the installed program, so it is written for the prefix chosen when
# installing (which `--prefix` may change after configuring). The Exec value is quoted as the
# autostart entry's is (shell/login_item.cpp).
install(CODE [==[
  set(_exec "${CMAKE_INSTALL_PREFIX}/bin/ambrel")
  string(REPLACE "\\" "\\\\" _exec "${_exec}")
  foreach(_c "\"" "`" "$")
    string(REPLACE "${_c}" "\\${_c}" _exec "${_exec}")
  endforeach()
  string(REPLACE "\\" "\\\\" _exec "${_exec}")
  string(REPLACE "%" "%%" _exec "${_exec}")
  set(_entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/ambrel.desktop")
  message(STATUS "Installing: ${_entry}")
  file(WRITE "${_entry}" "[Desktop Entry]
Type=Application
Name=Ambrel
Comment=Cockpit for coding-agent sessions
Exec=\"${_exec}\"
Icon=ambrel
Terminal=false
Categories=Development;
")
  # Listed in install_manifest.txt with the files installed the usual way.
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_entry}")
]==])
