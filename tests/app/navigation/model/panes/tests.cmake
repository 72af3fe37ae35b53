# The cockpit store's test fixture and the real git of the worktree core's fixture.
target_sources(${exe} PRIVATE "${CMAKE_SOURCE_DIR}/tests/app/worktrees/git_fixture.cpp"
                              "${CMAKE_SOURCE_DIR}/tests/app/cockpit/store_fixture.cpp")
target_include_directories(${exe} PRIVATE "${CMAKE_SOURCE_DIR}/tests/app/worktrees" "${CMAKE_SOURCE_DIR}/tests/app/cockpit")
