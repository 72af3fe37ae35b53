# The keep-awake desktop tests run the keepawake-check tool on a private X desktop.
add_dependencies(${exe} keepawake-check)
# The decision-key tests type into a focused client that records what reaches it.
add_executable(key_recorder "${CMAKE_CURRENT_LIST_DIR}/key_recorder/main.cpp")
target_link_libraries(key_recorder PRIVATE Qt6::Widgets ambrel_options)
add_dependencies(${exe} key_recorder)
target_compile_definitions(${exe} PRIVATE KEY_RECORDER_BIN="$<TARGET_FILE:key_recorder>")
