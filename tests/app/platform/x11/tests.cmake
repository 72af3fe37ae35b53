# A small client the desktop tests run as a process of the desktop: built with the tests, its
# path handed to them as `define`.
function(x11_desktop_client name define)
  add_executable(${name} "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${name}/main.cpp")
  target_link_libraries(${name} PRIVATE ${ARGN} ambrel_options)
  add_dependencies(${exe} ${name})
  target_compile_definitions(${exe} PRIVATE ${define}="$<TARGET_FILE:${name}>")
endfunction()

# The keep-awake desktop tests run the keepawake-check tool on a private X desktop.
add_dependencies(${exe} keepawake-check)
# The decision-key tests type into a focused client that records what reaches it.
x11_desktop_client(key_recorder KEY_RECORDER_BIN Qt6::Widgets)
# The drag-watch tests drag a text out of a small client.
x11_desktop_client(drag_source DRAG_SOURCE_BIN Qt6::Widgets)
# The radial panel's placement, click-through and shape on the desktop.
add_dependencies(${exe} radial-preview)
target_compile_definitions(${exe} PRIVATE RADIAL_PREVIEW_BIN="$<TARGET_FILE:radial-preview>")
# The selection-grab test leaves a clipboard alone that holds both text and a picture.
x11_desktop_client(clipboard_owner CLIPBOARD_OWNER_BIN Qt6::Widgets)
# The pointer tests drive cursor mode in a client of the desktop (whose screens it sees) and
# click a button in another.
x11_desktop_client(pointer_driver POINTER_DRIVER_BIN ambrel_core)
x11_desktop_client(click_button CLICK_BUTTON_BIN Qt6::Widgets)
