# The real grid's desktop test runs the cockpit window as a client of a private desktop, built
# into the executables' folder where testenv::binary finds it.
add_executable(card_grid_client "${CMAKE_CURRENT_LIST_DIR}/card_grid_client/main.cpp")
target_link_libraries(card_grid_client PRIVATE ambrel_core ambrel_options)
target_include_directories(card_grid_client PRIVATE "${PROJECT_SOURCE_DIR}/tests")
add_dependencies(${exe} card_grid_client)
# The session float's desktop test drives the session-float tool.
add_dependencies(${exe} session-float)
# The close desktop test closes cards of the cockpit window of this client through the window.
add_executable(card_close_client "${CMAKE_CURRENT_LIST_DIR}/card_close_client/main.cpp")
target_link_libraries(card_close_client PRIVATE ambrel_core ambrel_options)
target_include_directories(card_close_client PRIVATE "${PROJECT_SOURCE_DIR}/tests")
add_dependencies(${exe} card_close_client)
