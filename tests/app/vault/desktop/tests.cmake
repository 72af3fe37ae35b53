# The vault window as a client of the private desktop, built into the executables' folder where
# testenv::binary finds it.
add_executable(vault_window_client "${CMAKE_CURRENT_LIST_DIR}/vault_window_client/main.cpp")
target_link_libraries(vault_window_client PRIVATE ambrel_core ambrel_options)
target_include_directories(vault_window_client PRIVATE "${PROJECT_SOURCE_DIR}/tests")
add_dependencies(${exe} vault_window_client)
