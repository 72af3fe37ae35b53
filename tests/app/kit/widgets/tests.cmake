# The secret copy's desktop test drives a client of the private desktop, built into the
# executables' folder where testenv::binary finds it.
add_executable(secret_clipboard_client "${CMAKE_CURRENT_LIST_DIR}/secret_clipboard_client/main.cpp")
target_link_libraries(secret_clipboard_client PRIVATE ambrel_core ambrel_options)
add_dependencies(${exe} secret_clipboard_client)
