# The dashboard's floating panel on a private X desktop, opened by a small client of the tests.
add_executable(usage_panel_client "${CMAKE_CURRENT_LIST_DIR}/usage_panel_client/main.cpp")
target_link_libraries(usage_panel_client PRIVATE ambrel_core ambrel_options)
add_dependencies(${exe} usage_panel_client)
# Its dock holding the top strip is an X client of the test's own (support/strut_dock.h).
target_include_directories(usage_panel_client PRIVATE "${PROJECT_SOURCE_DIR}/tests")
