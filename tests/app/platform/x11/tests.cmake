# The keep-awake desktop tests run the keepawake-check tool on a private X desktop.
add_dependencies(${exe} keepawake-check)
# The decision-key tests type into a focused client that records what reaches it.
add_executable(key_recorder "${CMAKE_CURRENT_LIST_DIR}/key_recorder/main.cpp")
target_link_libraries(key_recorder PRIVATE Qt6::Widgets ambrel_options)
add_dependencies(${exe} key_recorder)
target_compile_definitions(${exe} PRIVATE KEY_RECORDER_BIN="$<TARGET_FILE:key_recorder>")
# The drag-watch tests drag a text out of a small client.
add_executable(drag_source "${CMAKE_CURRENT_LIST_DIR}/drag_source/main.cpp")
target_link_libraries(drag_source PRIVATE Qt6::Widgets ambrel_options)
add_dependencies(${exe} drag_source)
target_compile_definitions(${exe} PRIVATE DRAG_SOURCE_BIN="$<TARGET_FILE:drag_source>")
# The radial panel's placement, click-through and shape on the desktop.
add_dependencies(${exe} radial-preview)
target_compile_definitions(${exe} PRIVATE RADIAL_PREVIEW_BIN="$<TARGET_FILE:radial-preview>")
# The selection-grab test leaves a clipboard alone that holds both text and a picture.
add_executable(clipboard_owner "${CMAKE_CURRENT_LIST_DIR}/clipboard_owner/main.cpp")
target_link_libraries(clipboard_owner PRIVATE Qt6::Widgets ambrel_options)
add_dependencies(${exe} clipboard_owner)
target_compile_definitions(${exe} PRIVATE CLIPBOARD_OWNER_BIN="$<TARGET_FILE:clipboard_owner>")
# The pointer tests drive cursor mode in a client of the desktop (whose screens it sees) and
# click a button in another.
add_executable(pointer_driver "${CMAKE_CURRENT_LIST_DIR}/pointer_driver/main.cpp")
target_link_libraries(pointer_driver PRIVATE ambrel_core ambrel_options)
add_dependencies(${exe} pointer_driver)
target_compile_definitions(${exe} PRIVATE POINTER_DRIVER_BIN="$<TARGET_FILE:pointer_driver>")
add_executable(click_button "${CMAKE_CURRENT_LIST_DIR}/click_button/main.cpp")
target_link_libraries(click_button PRIVATE Qt6::Widgets ambrel_options)
add_dependencies(${exe} click_button)
target_compile_definitions(${exe} PRIVATE CLICK_BUTTON_BIN="$<TARGET_FILE:click_button>")
