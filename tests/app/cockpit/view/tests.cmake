# The worktree window test makes real repositories with the worktree core's git fixture.
target_sources(${exe} PRIVATE "${CMAKE_SOURCE_DIR}/tests/app/worktrees/git_fixture.cpp")
target_include_directories(${exe} PRIVATE "${CMAKE_SOURCE_DIR}/tests/app/worktrees")
# The picker's desktop test runs the cockpit-picker tool on a private X desktop.
add_dependencies(${exe} cockpit-picker)
# The outside-sessions bar's test writes the agent's session files with the store tests' fixture.
target_sources(${exe} PRIVATE "${CMAKE_SOURCE_DIR}/tests/app/cockpit/store_fixture.cpp")
