# Real repositories in temporary folders, as the worktree tests make them.
target_sources(${exe} PRIVATE "${CMAKE_SOURCE_DIR}/tests/app/worktrees/git_fixture.cpp")
target_include_directories(${exe} PRIVATE "${CMAKE_SOURCE_DIR}/tests/app/worktrees")
