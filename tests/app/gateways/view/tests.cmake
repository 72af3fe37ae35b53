# The consent alert's desktop test runs a floating panel and the alert as a client of a private
# desktop, built into the executables' folder where testenv::binary finds it.
add_executable(consent_over_panel_client "${CMAKE_CURRENT_LIST_DIR}/consent_over_panel_client/main.cpp")
target_link_libraries(consent_over_panel_client PRIVATE ambrel_core ambrel_options)
target_include_directories(consent_over_panel_client PRIVATE "${PROJECT_SOURCE_DIR}/tests")
add_dependencies(${exe} consent_over_panel_client)
