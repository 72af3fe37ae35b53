# A small client the desktop tests run as a process of the desktop: built with the tests into the
# executables' folder, where testenv::binary finds it (no compile definition names the folder, so
# the tests' compilations stay the same in every clone for the compiler cache).
function(x11_desktop_client name)
  add_executable(${name} "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${name}/main.cpp")
  target_link_libraries(${name} PRIVATE ${ARGN} ambrel_options)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  add_dependencies(${exe} ${name})
endfunction()

# The keep-awake desktop tests run the keepawake-check tool on a private X desktop.
add_dependencies(${exe} keepawake-check)
# The decision-key tests type into a focused client that records what reaches it.
x11_desktop_client(key_recorder Qt6::Widgets)
# The drag-watch tests drag a text out of a small client.
x11_desktop_client(drag_source Qt6::Widgets)
# The radial panel's placement, click-through and shape on the desktop.
add_dependencies(${exe} radial-preview)
# The selection-grab test leaves a clipboard alone that holds both text and a picture.
x11_desktop_client(clipboard_owner Qt6::Widgets)
# The pointer tests drive cursor mode in a client of the desktop (whose screens it sees) and
# click a button in another.
x11_desktop_client(pointer_driver ambrel_core)
x11_desktop_client(click_button Qt6::Widgets)
# The cockpit's keys through the real X path: the cockpit window on the real key layer.
x11_desktop_client(cockpit_keys_client ambrel_core)
# The display hold's test reads the screen saver's state from the server.
target_link_libraries(${exe} PRIVATE PkgConfig::XSCREENSAVER)
# The session-bus guard: a client that asks for the session bus on a desktop without one.
x11_desktop_client(session_bus_probe ambrel_core)
# A terminal view's mouse selection and middle click against the X primary selection.
x11_desktop_client(terminal_primary_client ambrel_core)
# Most of these tests start a sanitized client of the app's own code (the cockpit's is about
# 0.7 GB) beside their own process: each takes two of ctest's -j slots, so that `ctest -j N` sized
# for the machine's memory does not swap when these run side by side.
set(test_processors 2)
