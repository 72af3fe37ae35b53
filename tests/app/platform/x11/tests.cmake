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
