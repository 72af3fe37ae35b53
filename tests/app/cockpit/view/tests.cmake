# The worktree window test makes real repositories with the worktree core's git fixture.
target_sources(${exe} PRIVATE "${CMAKE_SOURCE_DIR}/tests/app/worktrees/git_fixture.cpp")
target_include_directories(${exe} PRIVATE "${CMAKE_SOURCE_DIR}/tests/app/worktrees")
# The picker's desktop test runs the cockpit-picker tool on a private X desktop.
add_dependencies(${exe} cockpit-picker)
# ...and a second X client of its own takes the whole keyboard while the picker is up (xcb, as
# every test links it).
add_dependencies(${exe} fake_claude)
# The appearance's desktop test switches a cockpit window of a small client of its own.
add_executable(cockpit_appearance_client "${CMAKE_CURRENT_LIST_DIR}/cockpit_appearance_client/main.cpp")
target_link_libraries(cockpit_appearance_client PRIVATE ambrel_core ambrel_options)
target_include_directories(cockpit_appearance_client PRIVATE "${PROJECT_SOURCE_DIR}/tests")
add_dependencies(${exe} cockpit_appearance_client)
# The outside-sessions bar's test writes the agent's session files with the store tests' fixture.
target_sources(${exe} PRIVATE "${CMAKE_SOURCE_DIR}/tests/app/cockpit/store_fixture.cpp")
